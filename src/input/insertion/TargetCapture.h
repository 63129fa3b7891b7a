#pragma once

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PasteRoute.h"
#include "input/insertion/Target.h"
#include "platform/AccessibilityThread.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <QUuid>

#include <functional>

namespace cantomelle {

// Captures the field that has keyboard focus in another application, refusing fields that
// must never receive synthetic input. Runs on the main thread; its accessibility reads run
// on the accessibility thread, each call awaited for at most one messaging timeout, so an
// application that stops answering costs a capture no more than that, and a slow one that
// answers every call in time is still captured. Every step records a diagnostic.
class TargetCapture {
public:
    static constexpr Seconds messagingTimeout{0.25};
    static constexpr Seconds retryWindow{0.5};
    static constexpr Seconds retryPause{0.025};
    static constexpr int maximumRetries = 20;

    using Attempt = std::function<QCoro::Task<std::optional<Target>>()>;

    explicit TargetCapture(InsertionPlatform& platform) : m_platform(platform) {}

    // `classifies` is false for the re-capture that checks a target; `onBlocked` is called
    // when the destination is refused as secure.
    QCoro::Task<std::optional<Target>> captureInsertionTarget(QUuid captureID, bool classifies,
                                                              std::function<void()> onBlocked);

    // Retries a failed capture every 25 ms for at most 0.5 s while `keepTrying` holds.
    static QCoro::Task<std::optional<Target>> retryTargetCapture(Attempt capture, std::function<bool()> keepTrying,
                                                                 CancelToken token);

    QCoro::Task<std::optional<FocusedField>> currentFocusedField();

    // Captures again and compares; records the first difference.
    QCoro::Task<bool> isStillCurrent(Target target);
    QCoro::Task<PasteRoute> pasteRoute(Target target);
    // The paste route of `element` in `application`.
    QCoro::Task<PasteRoute> pasteRouteFor(RunningApplication application, ElementRef element);
    // The field's whole text, or nothing (see readFocusedFieldText).
    QCoro::Task<std::optional<QString>> fieldText(ElementRef element);

    QCoro::Task<bool> isStillFocused(qint64 pid, ElementRef element);
    bool isFrontmost(qint64 pid);

    // Runs `work` on the accessibility thread; nothing when one of its calls goes unanswered
    // for a messaging timeout.
    template <class Fn>
    auto onAccessibilityThread(Fn work)
    {
        return runOnAccessibilityThread(m_platform.accessibility, messagingTimeout, std::move(work));
    }

    InsertionPlatform& platform() { return m_platform; }

private:
    QCoro::Task<std::optional<Target>> capture(QUuid captureID, bool classifies, std::function<void()> onBlocked,
                                               QUuid diagnosticID);
    QCoro::Task<bool> isTrusted();
    // Nothing when the accessibility thread did not answer in time; a null element when no
    // application of that process is on the accessibility bus.
    QCoro::Task<std::optional<ElementRef>> readApplicationElement(qint64 pid);
    QCoro::Task<ElementRef> applicationElement(qint64 pid);
    QCoro::Task<ElementRef> focusedElement(ElementRef applicationElement);
    QCoro::Task<ElementRef> focusedElementOf(RunningApplication application, ElementRef applicationElement,
                                             bool manual);
    QCoro::Task<std::optional<bool>> isSecureTextField(ElementRef element);
    // Nothing when the application did not answer in time.
    QCoro::Task<std::optional<PasteRoute>> readPasteRoute(RunningApplication application, ElementRef element);
    // False when the route is blocked (`onBlocked` is told) or could not be read.
    QCoro::Task<bool> routeAllows(RunningApplication application, ElementRef element, std::function<void()> onBlocked);
    // The application is still in front with the element focused, and its route allows a paste.
    QCoro::Task<bool> stillHolds(RunningApplication application, ElementRef element, std::function<void()> onBlocked);

    InsertionPlatform& m_platform;
};

} // namespace cantomelle
