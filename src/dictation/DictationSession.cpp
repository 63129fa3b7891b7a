/*
 * Keeps the published state of a dictation and moves it from start through listening and finishing
 * to idle. Changes to published fields go through one helper that skips equal values and calls the
 * notifier at once, so a move that changes several fields notifies several times and observers can
 * see the steps between. The generation lets asynchronous work find out that it is stale, while
 * the capture ID marks the recording and triggers a callback when it is let go.
 */
#include "dictation/DictationSession.h"

#include <cmath>
#include <utility>

namespace cantomelle {

namespace {

const QString kReady = QStringLiteral("Ready");
const QString kCopied = QStringLiteral("Copied to clipboard.");
const QString kCheckingPermissions = QStringLiteral("Checking permissions…");
const QString kFinishing = QStringLiteral("Finishing…");
// Used both to build the listening status and to recognise it in explainIgnoredPress, so the two
// must keep sharing it.
const QString kListeningPrefix = QStringLiteral("Listening · ");

} // namespace

std::optional<double> DictationSession::RecordingClock::elapsedSeconds(Seconds now)
{
    // With a start at 100 and a first call at 112.5 the result is 12.5, and a call at 130 still
    // returns 12.5.
    if (elapsed)
        return elapsed;
    if (!began)
        return std::nullopt;
    const double seconds = (now - *began).count();
    // Zero, negative, non-finite and over-a-day lengths (86400 seconds) are refused without being
    // stored, so a later call can still measure.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 86400)
        return std::nullopt;
    elapsed = seconds;
    return seconds;
}

DictationSession::DictationSession()
    : m_state(kReady), m_generation(QUuid::createUuid()), m_captureBegan(clock().date())
{
}

void DictationSession::setCaptureID(const std::optional<QUuid>& id)
{
    // Exchanged before the callback runs, so the callback already sees the new ID. Setting the
    // same ID again, or setting one where there was none, ends nothing.
    const std::optional<QUuid> ended = std::exchange(m_captureID, id);
    if (ended && ended != id && m_captureEnded)
        m_captureEnded(*ended);
}

void DictationSession::setState(const QString& state)
{
    publish(m_state, state);
}

void DictationSession::setNeedsDictationSettings(bool needed)
{
    publish(m_needsDictationSettings, needed);
}

void DictationSession::setSpeechFailure(const std::optional<QString>& failure)
{
    publish(m_speechFailure, failure);
}

void DictationSession::setRecording(bool recording)
{
    publish(m_recording, recording);
}

void DictationSession::setBusy(bool busy)
{
    publish(m_busy, busy);
}

void DictationSession::setActiveInputName(const QString& name)
{
    publish(m_activeInputName, name);
}

void DictationSession::setRecovery(const std::optional<QString>& text, bool required)
{
    // Two separate changes: a notifier called for the text still sees the old requirement.
    publish(m_recoveryText, text);
    publish(m_requiresRecovery, required);
}

void DictationSession::setNeedsCopyPopup(bool needed)
{
    publish(m_needsCopyPopup, needed);
}

void DictationSession::setDeliveryOutcome(InsertionOutcome outcome)
{
    publish(m_deliveryOutcome, outcome);
}

void DictationSession::setSavedWords(
    const std::optional<QString>& word, const QStringList& saved, const QStringList& already)
{
    publish(m_savedWord, word);
    publish(m_savedRecap, saved);
    publish(m_savedRecapAlready, already);
}

const QUuid& DictationSession::drawGeneration()
{
    // The returned reference follows the member. A caller that must compare later needs a copy, or
    // it will see the next generation.
    m_generation = QUuid::createUuid();
    return m_generation;
}

const QUuid& DictationSession::acceptStart()
{
    // Drawn before anything is published, so an observer of the new state already reads the new
    // generation.
    drawGeneration();
    publish(m_starting, true);
    setBusy(true);
    setState(kCheckingPermissions);
    return m_generation;
}

void DictationSession::listen(const QString& inputName, bool backupOnly)
{
    publish(m_starting, false);
    // Replaced whole, so the kept length of the previous dictation is gone. It is set before
    // recording is published.
    m_recordingClock = { clock().now(), std::nullopt };
    // Recording goes on before busy goes off, so observers do not see an idle moment between the
    // two.
    setRecording(true);
    setBusy(false);
    setState(listeningState(inputName, backupOnly));
}

void DictationSession::beginFinishing(const std::optional<QString>& state)
{
    publish(m_starting, false);
    setRecording(false);
    setBusy(true);
    // Without a new state the listening text remains, and explainIgnoredPress can replace it
    // later.
    if (state)
        setState(*state);
}

void DictationSession::explainIgnoredPress()
{
    // Any status other than the listening text is kept, since it already says something newer. A
    // start in progress is excluded because nothing is being finished then.
    if (m_busy && !m_recording && !m_starting && m_state.startsWith(kListeningPrefix))
        setState(kFinishing);
}

void DictationSession::becomeIdle(const QString& state)
{
    // Capture ID and pending result are left as they are, unlike in failStart.
    publish(m_starting, false);
    setRecording(false);
    setBusy(false);
    setState(state);
}

void DictationSession::failStart(const QString& text)
{
    publish(m_starting, false);
    setBusy(false);
    setState(text);
    // Let go only after the failure text is set, so the capture-ended callback finds the final
    // status.
    setCaptureID(std::nullopt);
    m_pendingResult.reset();
}

QString DictationSession::listeningState(const QString& inputName, bool backupOnly)
{
    return kListeningPrefix + inputName + (backupOnly ? QStringLiteral(" · online backup") : QString());
}

bool DictationSession::isStartCurrent(const QUuid& generation) const
{
    return m_generation == generation && m_busy && !m_recording;
}

bool DictationSession::isFinishingAfterStop(const QUuid& generation) const
{
    // The same test as isStartCurrent plus a capture ID, so it fails once the capture has been let
    // go.
    return m_generation == generation && m_busy && !m_recording && m_captureID;
}

void DictationSession::clearRecovery()
{
    setRecovery(std::nullopt, false);
    setNeedsCopyPopup(false);
}

bool DictationSession::copyRecoveryText(const std::function<bool(const QString& text)>& copy)
{
    // The copy function is not called without text. It receives a reference to the stored text,
    // which is cleared only after it returns true.
    if (!m_recoveryText || !copy(*m_recoveryText))
        return false;
    clearRecovery();
    setState(kCopied);
    return true;
}

bool DictationSession::offersRecoveryCopy() const
{
    // Judges by outcome and text alone, whether or not the recovery is required.
    return m_deliveryOutcome == InsertionOutcome::unconfirmed && m_recoveryText;
}

QString DictationSession::dictionarySaveMessage() const
{
    // With "tofu" and "miso" saved and "ramen" already there: "Saved to your Dictionary: tofu,
    // miso. Already in your Dictionary: ramen".
    QString message = QStringLiteral("Saved to your Dictionary: ") + m_savedRecap.join(QStringLiteral(", "));
    if (!m_savedRecapAlready.isEmpty())
        message += QStringLiteral(". Already in your Dictionary: ") + m_savedRecapAlready.join(QStringLiteral(", "));
    return message;
}

QString DictationSession::dictionarySaveShortMessage() const
{
    // The same words in short form: "Saved tofu, miso · ramen already saved".
    QString message = QStringLiteral("Saved ") + m_savedRecap.join(QStringLiteral(", "));
    if (!m_savedRecapAlready.isEmpty())
        message += QStringLiteral(" · ") + m_savedRecapAlready.join(QStringLiteral(", "))
            + QStringLiteral(" already saved");
    return message;
}

} // namespace cantomelle
