/*
 * Brings a recording or import to its end, whether asked for, timed out or failed. Control runs
 * from beginStopping through runStop to stopEnded, and from there to finishCapture, which hands
 * imports to finishImport. m_watchdog holds one timer at a time, first for preparation and then
 * for the stop itself. m_generation identifies the running capture, so work left over from an
 * earlier one can be recognised.
 */
#include "notecapture/NoteSession.h"

#include "notecapture/NoteFailureMessages.h"
#include "runtime/CancelToken.h"

namespace cantomelle {

void NoteSession::armPrepareWatchdog()
{
    m_watchdog = spawn([self = QPointer(this), generation = m_generation,
                           timeout = m_services.prepareTimeout](CancelToken token) {
        return runWatchdog(self, generation, timeout, false, token);
    });
}

// Armed when an import starts and again at each status text, so it measures silence rather than
// total length. With a prepareTimeout of 10 seconds, an import may go 40 seconds without a status
// while preparing.
void NoteSession::armImportWatchdog(QUuid generation)
{
    m_watchdog = spawn([self = QPointer(this), generation, timeout = m_services.prepareTimeout * 4](CancelToken token) {
        return runWatchdog(self, generation, timeout, true, token);
    });
}

QCoro::Task<void> NoteSession::runWatchdog(
    QPointer<NoteSession> self, QUuid generation, Seconds timeout, bool import, CancelToken token)
{
    try {
        co_await clock().sleepFor(timeout, token);
    } catch (const Cancelled&) {
        co_return;
    }
    // The sleep may end after the session has gone, moved to another phase or begun another
    // capture; each of these makes the timeout meaningless.
    if (!self || self->m_generation != generation || self->m_phase != Phase::preparing || self->m_importing != import)
        co_return;
    self->beginStopping(false, import ? QStringLiteral("The import stopped answering. Try importing it again.")
                                      : QStringLiteral("Preparation timed out. Recording stopped; received text is kept."));
}

void NoteSession::beginStopping(bool finalize, std::optional<QString> message)
{
    if (!m_driver)
        return;
    m_watchdog.reset();
    m_work.cancel();
    // A new generation makes work tagged with the old one stale, such as a pending draft write. A
    // finalizing stop keeps it, since the capture is still being completed.
    if (!finalize)
        m_generation = QUuid::createUuid();
    m_phase = Phase::stopping;
    m_stopFailed = false;
    if (m_importing)
        m_message = withHandOverPrefix(finalize ? QStringLiteral("Finding who spoke…") : QStringLiteral("Cancelling the import…"));
    else
        m_message = QStringLiteral("Stopping recording…");
    // The coroutine shares ownership of the driver, so the stop can finish even if the session is
    // destroyed meanwhile.
    m_work = spawn([self = QPointer(this), driver = m_driver, finalize, message] {
        return runStop(self, driver, finalize, message);
    });
    // This timer only changes the message; it neither ends nor repeats the stop.
    m_watchdog = spawn([self = QPointer(this), timeout = m_services.finishTimeout](CancelToken token) {
        return runStopNotice(self, timeout, token);
    });
    Q_EMIT changed();
}

QCoro::Task<void> NoteSession::runStop(
    QPointer<NoteSession> self, std::shared_ptr<NoteCaptureDriving> driver, bool finalize, std::optional<QString> message)
{
    std::exception_ptr first;
    try {
        co_await driver->stop(finalize);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch handler, and the second
        // attempt has to wait.
        first = std::current_exception();
    }
    if (first) {
        bool confirmed = true;
        try {
            // A failed stop is tried once more without finalizing. If that works, the capture ends
            // with the caller's message, or else the first error's; if it throws too, the stop is
            // unconfirmed.
            co_await driver->stop(false);
        } catch (...) {
            confirmed = false;
        }
        if (!self)
            co_return;
        if (confirmed && !message)
            message = failureMessage(first);
        self->stopEnded(confirmed, std::move(message));
        co_return;
    }
    if (self)
        self->stopEnded(true, std::move(message));
}

void NoteSession::stopEnded(bool confirmed, std::optional<QString> message)
{
    if (confirmed) {
        finishCapture(std::move(message));
        return;
    }
    // The phase stays at stopping and the driver is kept, so beginStopping can be called again.
    m_watchdog.reset();
    m_stopFailed = true;
    setMessage(QStringLiteral("Stopping could not be confirmed. Retry Stop before starting another recording."));
}

QCoro::Task<void> NoteSession::runStopNotice(QPointer<NoteSession> self, Seconds timeout, CancelToken token)
{
    try {
        co_await clock().sleepFor(timeout, token);
    } catch (const Cancelled&) {
        co_return;
    }
    if (self && self->m_phase == Phase::stopping)
        self->setMessage(
            QStringLiteral("Still stopping. Keep Cantomelle open; a new recording is blocked until this finishes."));
}

void NoteSession::endCapture()
{
    m_watchdog.reset();
    m_driver.reset();
    m_generation = QUuid::createUuid();
    m_stopFailed = false;
}

void NoteSession::finishCapture(std::optional<QString> message)
{
    if (m_importing) {
        finishImport(std::move(message));
        return;
    }
    // Labels must be requested before endCapture releases the driver. Only meetingApp segments are
    // labelled; without labels the draft keeps its text as it is.
    if (m_mode == NoteCaptureMode::bothSides && m_driver && !m_transcript.segmentRanges(NoteSource::meetingApp).empty()) {
        if (auto labels = m_driver->speakerLabels(m_transcript.segmentRanges(NoteSource::meetingApp))) {
            m_transcript.applySpeakers(*labels);
            if (m_draft) {
                m_draft->turns = m_transcript.turns();
                m_draft->body = m_transcript.renderText(true);
                if (!m_draft->isBlank())
                    writeDraft(DraftWrite::speakers);
            }
        }
    }
    endCapture();
    // Either text is enough: an empty body with thoughts of "call back" is kept, while whitespace
    // in both is not.
    const bool kept = m_draft && (!m_draft->body.trimmed().isEmpty() || !m_draft->thoughts.trimmed().isEmpty());
    if (kept) {
        m_phase = Phase::review;
        // A failed recovery write takes precedence over the message passed in. A speakers write
        // that fails later replaces the message through draftWriteEnded, since the phase is then
        // review.
        m_message = m_recoveryWriteFailed ? checkpointSentence()
                                          : message.value_or(QStringLiteral("Transcript ready · audio was not saved"));
    } else {
        // A file written for own notes that were then cleared holds nothing worth recovering.
        if (m_draft)
            removeStaleDraft();
        m_draft.reset();
        m_phase = Phase::idle;
        m_message = message.value_or(QStringLiteral("No speech was received. Check the microphone and try again."));
    }
    Q_EMIT changed();
}

} // namespace cantomelle
