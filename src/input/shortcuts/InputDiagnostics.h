#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <mutex>

namespace cantomelle {

// What happens between a keyboard gesture and the inserted text; the codes are stable.
enum class InputDiagnosticEvent : int {
    installed,
    denied,
    failed,
    recovered,
    removed,
    function,
    modifier,
    queued,
    delivered,
    discarded,
    clipboardSnapshotFailed,
    pasteMenuUnavailable,
    modifiersHeld,
    pasteLeaseUnavailable,
    clipboardWriteFailed,
    toggle,
    started,
    result,
    targetSecure,
    targetPermission,
    targetOwnApp,
    targetFocus,
    targetValue,
    targetSelection,
    captured,
    noTarget,
    changed,
    notSettable,
    insertion,
    targetChangedApp,
    targetChangedField,
    targetChangedValue,
    targetChangedSelection,
    heldKeys,
    policyResult,
    suspended,
    verifiedInsertion,
    unverifiedInsertion,
    detectorState,
    keyTransition,
    rejectedGesture,
    globeCompanion,
    pointer,
    speechPacket,
    stopped,
    recognitionFinished,
    cleanupFinished,
    pastePosted,
    ignoredInsertion,
};

inline constexpr int inputDiagnosticEventCount = 49;

QString inputDiagnosticEventName(InputDiagnosticEvent event);

// The bounded input-diagnostic trail. Every event goes to the delivery receipt; with the
// launch argument "--input-diagnostic" it is also logged, during the first 600 seconds of
// logging only. Callable from any thread.
class InputDiagnostics {
public:
    // The receipt of the dictation in progress: event code and dictation id (null outside one).
    using ReceiptSink = std::function<void(int code, const QUuid& captureID)>;
    using LineSink = std::function<void(const QString& line)>;

    static constexpr double windowSeconds = 600.0;

    // `lines` defaults to the "bounded" category of the input-diagnostic log.
    InputDiagnostics(bool loggingOn, ReceiptSink receipt = {}, LineSink lines = {});

    static bool loggingRequested(const QStringList& launchArguments);

    // `value` and `auxiliary` are callables giving qint64; they run only when a line is written.
    template <class Value, class Auxiliary>
    void record(InputDiagnosticEvent event, const QUuid& captureID, Value&& value, Auxiliary&& auxiliary)
    {
        handOff(event, captureID);
        if (!m_loggingOn || !windowOpen())
            return;
        write(event, qint64(value()), qint64(auxiliary()));
    }

    void record(InputDiagnosticEvent event, const QUuid& captureID = {})
    {
        record(event, captureID, [] { return 0; }, [] { return 0; });
    }

    template <class Value>
    void recordValue(InputDiagnosticEvent event, const QUuid& captureID, Value&& value)
    {
        record(event, captureID, std::forward<Value>(value), [] { return 0; });
    }

private:
    void handOff(InputDiagnosticEvent event, const QUuid& captureID) const;
    bool windowOpen();
    void write(InputDiagnosticEvent event, qint64 value, qint64 auxiliary) const;

    const bool m_loggingOn;
    const ReceiptSink m_receipt;
    const LineSink m_lines;
    std::once_flag m_windowStartOnce;
    double m_windowStart = 0.0; // written once, under the once flag
};

} // namespace cantomelle
