/*
 * Supplies the names, the time window and the line format behind record(). Each event is handed to
 * the receipt first; then, with logging on and the window still open, it is written as one line.
 * Both sinks are called directly on the recording thread, so they must cope with calls from
 * several threads.
 */
#include "input/shortcuts/InputDiagnostics.h"

#include "runtime/Clock.h"
#include "runtime/Logging.h"

#include <array>

namespace cantomelle {

namespace {

// Indexed by the event's code, so the order must follow the enum: toggle is code 15 and the
// sixteenth name. A missing entry would leave a null pointer at the end.
constexpr std::array<const char*, inputDiagnosticEventCount> kNames{
    "installed",       "denied",         "failed",          "recovered",
    "removed",         "function",       "modifier",        "queued",
    "delivered",       "discarded",      "clipboardSnapshotFailed",
    "pasteMenuUnavailable", "modifiersHeld", "pasteLeaseUnavailable", "clipboardWriteFailed",
    "toggle",          "started",        "result",          "targetSecure",
    "targetPermission", "targetOwnApp",  "targetFocus",     "targetValue",
    "targetSelection", "captured",       "noTarget",        "changed",
    "notSettable",     "insertion",      "targetChangedApp", "targetChangedField",
    "targetChangedValue", "targetChangedSelection", "heldKeys", "policyResult",
    "suspended",       "verifiedInsertion", "unverifiedInsertion", "detectorState",
    "keyTransition",   "rejectedGesture", "globeCompanion", "pointer",
    "speechPacket",    "stopped",        "recognitionFinished", "cleanupFinished",
    "pastePosted",     "ignoredInsertion",
};

} // namespace

QString inputDiagnosticEventName(InputDiagnosticEvent event)
{
    // at() throws for a code outside the table.
    return QString::fromLatin1(kNames.at(std::size_t(event)));
}

InputDiagnostics::InputDiagnostics(bool loggingOn, ReceiptSink receipt, LineSink lines)
    : m_loggingOn(loggingOn), m_receipt(std::move(receipt)),
      m_lines(lines ? std::move(lines) : LineSink([](const QString& line) {
          qCInfo(lcInputDiagnostic()).noquote() << line;
      }))
{
}

bool InputDiagnostics::loggingRequested(const QStringList& launchArguments)
{
    return launchArguments.contains(QStringLiteral("--input-diagnostic"));
}

void InputDiagnostics::handOff(InputDiagnosticEvent event, const QUuid& captureID) const
{
    if (m_receipt)
        m_receipt(int(event), captureID);
}

bool InputDiagnostics::windowOpen()
{
    const double now = clock().now().count();
    // The window starts at the first event that gets this far, not at launch. With a first event
    // at 20 s, lines are written until just before 620 s. Threads arriving together wait here
    // until the start is set.
    std::call_once(m_windowStartOnce, [&] { m_windowStart = now; });
    return now - m_windowStart < windowSeconds;
}

void InputDiagnostics::write(InputDiagnosticEvent event, qint64 value, qint64 auxiliary) const
{
    // A start delay of 250 ms reads "event=started value=250 auxiliary=0". The capture id goes to
    // the receipt only.
    m_lines(QStringLiteral("event=%1 value=%2 auxiliary=%3")
                .arg(inputDiagnosticEventName(event))
                .arg(value)
                .arg(auxiliary));
}

} // namespace cantomelle
