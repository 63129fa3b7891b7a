#pragma once

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PasteRoute.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// Captures the field that has keyboard focus in another application, refusing fields that
// must never receive synthetic input. Main thread only; every step records a diagnostic.
class TargetCapture {
public:
    static constexpr Seconds messagingTimeout{0.25};
    static constexpr Seconds retryWindow{0.5};
    static constexpr Seconds retryPause{0.025};
    static constexpr int maximumRetries = 20;

    explicit TargetCapture(InsertionPlatform& platform) : m_platform(platform) {}

    // `classifies` is false for the re-capture that checks a target; `onBlocked` is called
    // when the destination is refused as secure.
    std::optional<Target> captureInsertionTarget(const QUuid& captureID, bool classifies,
                                                 const std::function<void()>& onBlocked);

    // Retries a failed capture every 25 ms for at most 0.5 s while `keepTrying` holds.
    static QCoro::Task<std::optional<Target>> retryTargetCapture(std::function<std::optional<Target>()> capture,
                                                                 std::function<bool()> keepTrying, CancelToken token);

    std::optional<FocusedField> currentFocusedField();

    // Captures again and compares; records the first difference.
    bool isStillCurrent(const Target& target);
    PasteRoute pasteRoute(const Target& target);

    bool isStillFocused(qint64 pid, const ElementRef& element);
    bool isFrontmost(qint64 pid);

    InsertionPlatform& platform() { return m_platform; }

private:
    std::optional<Target> capture(const QUuid& captureID, bool classifies, const std::function<void()>& onBlocked,
                                  const QUuid& diagnosticID);
    ElementRef focusedElementOf(const RunningApplication& application, const ElementRef& applicationElement,
                                bool manual);

    InsertionPlatform& m_platform;
};

} // namespace cantomelle
