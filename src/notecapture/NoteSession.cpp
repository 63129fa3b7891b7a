/*
 * Starts a live note and takes what its driver sends back until the note is stopped. Starting sets
 * up the draft and spawns the driver's work; results then rebuild the draft from the transcript,
 * while failures, cancelling and the end of an import lead to beginStopping. Callbacks and the
 * spawned work carry the generation of their note, and whatever arrives under an older one is
 * dropped. The phase decides which events still count.
 */
#include "notecapture/NoteSession.h"

#include "notecapture/NoteFailureMessages.h"
#include "runtime/CancelToken.h"
#include "runtime/Logging.h"

namespace cantomelle {

NoteSession::NoteSession(NoteSessionServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_message(QStringLiteral("Ready to record a note"))
{
}

NoteSession::~NoteSession() = default;

bool NoteSession::isBusy() const
{
    return m_phase == Phase::preparing || m_phase == Phase::recording || m_phase == Phase::stopping;
}

// An event's title wins, then a title that differs from the two default ones, then the name of the
// mode. A draft titled "Voice note" therefore shows the mode.
QString NoteSession::heading() const
{
    if (m_draft && m_draft->event)
        return m_draft->event->title;
    if (m_draft) {
        const QString& title = m_draft->title;
        if (!title.isEmpty() && title != QLatin1String("Voice note") && title != QLatin1String("Meeting note"))
            return title;
    }
    return rawValue(m_mode);
}

void NoteSession::setMessage(QString message)
{
    m_message = std::move(message);
    Q_EMIT changed();
}

void NoteSession::beginNote(NoteCaptureMode mode, NoteSource splitSource, bool import)
{
    // The new generation cuts off the previous driver: its late callbacks no longer match and do
    // nothing.
    m_generation = QUuid::createUuid();
    m_mode = mode;
    m_importing = import;
    m_importProgress.reset();
    m_fromImport = import;
    m_transcript = NoteTranscript(splitSource);
    m_recoveryWriteFailed = false;
    m_thoughtsUnsaved = false;
}

bool NoteSession::start(NoteCaptureMode mode, std::optional<NoteEvent> event)
{
    // A draft still waiting for review blocks a new note, as does an unreadable recovery file or
    // running file work, because the new draft would take their place. These refusals are silent;
    // only the one below sets a message.
    if (isBusy() || m_draft || m_recoveryUnreadable || fileWorkRunning() || !m_services.factory)
        return false;
    if (m_services.canStart && !m_services.canStart()) {
        setMessage(QStringLiteral("Finish the current dictation before recording a note."));
        return false;
    }
    beginNote(mode, NoteSource::meetingApp, false);

    SavedNote draft;
    draft.id = QUuid::createUuid();
    // heading() compares against these two literals to recognise a default title, so a change here
    // has to be made there too.
    draft.title = event ? event->title
                        : (mode == NoteCaptureMode::bothSides ? QStringLiteral("Meeting note") : QStringLiteral("Voice note"));
    draft.createdAt = draft.updatedAt = clock().date();
    draft.event = std::move(event);
    m_draft = std::move(draft);
    m_phase = Phase::preparing;
    m_stopFailed = false;
    // Set directly, not through setMessage, so that views are signalled once, after the driver and
    // watchdog are in place too.
    m_message = QStringLiteral("Preparing…");

    // Generation, draft and phase are set by now, so a callback that comes early finds the state
    // it checks.
    m_driver = m_services.factory(mode, callbacks(mode, false));
    m_work = spawn([self = QPointer(this), driver = m_driver, generation = m_generation] {
        return runWork(self, driver, generation);
    });
    armPrepareWatchdog();
    Q_EMIT changed();
    return true;
}

NoteCaptureCallbacks NoteSession::callbacks(NoteCaptureMode mode, bool import)
{
    const QPointer self(this);
    const QUuid generation = m_generation;
    // Tests the pointer before the generation, as the session may be gone when a driver calls
    // back.
    auto current = [self, generation] { return self && self->m_generation == generation; };
    return NoteCaptureCallbacks {
        .onResult = [self, current, mode, import](NoteSource source, NoteTimeRange range, const QString& text) {
            if (!current())
                return;
            if (import)
                self->applyImportResult(source, range, text);
            else
                self->applyLiveResult(mode, source, range, text);
        },
        .onFailure = [self, current, import](std::exception_ptr error) {
            if (current())
                self->handleDriverFailure(std::move(error), import);
        },
        .onStatus = [self, current, import](const QString& text) {
            if (!current())
                return;
            if (import)
                self->applyImportStatus(text);
            else
                self->applyLiveStatus(text);
        },
    };
}

QCoro::Task<void> NoteSession::runWork(
    QPointer<NoteSession> self, std::shared_ptr<NoteCaptureDriving> driver, QUuid generation)
{
    // The error is kept and handled after the try block. The coroutine holds its own reference to
    // the driver, which keeps it alive during the start even if the session lets go of it.
    std::exception_ptr error;
    try {
        co_await driver->start();
    } catch (...) {
        error = std::current_exception();
    }
    // Once the phase has left preparing, for instance through cancel(), the stop under way decides
    // the outcome and the result of the start is ignored.
    if (self && self->m_generation == generation && self->m_phase == Phase::preparing)
        self->driverStartEnded(std::move(error));
}

void NoteSession::driverStartEnded(std::exception_ptr error)
{
    bool cancelled = false;
    if (error) {
        // Rethrowing is the way to learn the type held by an exception_ptr. Any type but Cancelled
        // leaves the flag false and gets a failure message.
        try {
            std::rethrow_exception(error);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (...) {
        }
    }
    // For an import, the end of start() means the whole file has been worked through, so it goes
    // straight on to a finalizing stop. For a live note it means that recording has begun.
    if (m_importing) {
        if (!error) {
            m_watchdog.reset();
            m_importProgress = 1.0;
            beginStopping(true, std::nullopt);
        } else {
            beginStopping(false, cancelled ? QStringLiteral("Import cancelled") : importFailureMessage(error));
        }
        return;
    }
    if (!error) {
        m_watchdog.reset();
        m_phase = Phase::recording;
        Q_EMIT changed();
        return;
    }
    beginStopping(false, cancelled ? QStringLiteral("Recording cancelled") : failureMessage(error));
}

void NoteSession::applyLiveStatus(const QString& text)
{
    // A status that comes after preparation would overwrite the message of a later phase.
    if (m_phase == Phase::preparing)
        setMessage(text);
}

// False tells the caller to leave the draft as it is, with no write and no signal.
bool NoteSession::appendResult(NoteSource source, NoteTimeRange range, const QString& text)
{
    // A refused result is dropped alone: ending a meeting, or discarding a whole import, for
    // one bad range would lose far more than the result.
    if (auto appended = m_transcript.appendFinal(source, range, text); !appended) {
        qCWarning(lcNotes()).noquote() << QStringLiteral("Note result refused reason=%1 source=%2")
                                              .arg(description(appended.error()), rawValue(source));
        return false;
    }
    return true;
}

void NoteSession::applyLiveResult(NoteCaptureMode mode, NoteSource source, NoteTimeRange range, const QString& text)
{
    // The order matters: in review or without a draft, the transcript is not touched. Results are
    // still taken while stopping, so the last words of a recording reach the draft.
    if (m_phase == Phase::review || !m_draft || !appendResult(source, range, text))
        return;
    // The body is rendered anew from the whole transcript, not extended, so any other change made
    // to it would be lost with the next result.
    m_draft->body = m_transcript.renderText(mode == NoteCaptureMode::bothSides);
    m_draft->turns = m_transcript.turns();
    m_draft->updatedAt = clock().date();
    if (!m_draft->body.isEmpty())
        writeDraft(DraftWrite::liveResult);
    Q_EMIT changed();
}

void NoteSession::handleDriverFailure(std::exception_ptr error, bool import)
{
    // The stop already running has its own message, which a failure during shutdown must not
    // replace.
    if (m_phase == Phase::stopping)
        return;
    beginStopping(false, import ? importFailureMessage(std::move(error)) : failureMessage(std::move(error)));
}

void NoteSession::cancel()
{
    // Cancelling a recording finalizes it and keeps its text; cancelling during preparation stops
    // without finalizing. In the other phases nothing happens.
    if (m_phase == Phase::recording)
        beginStopping(true, std::nullopt);
    else if (m_phase == Phase::preparing)
        beginStopping(false, m_importing ? QStringLiteral("Import cancelled") : QStringLiteral("Recording cancelled"));
}

void NoteSession::stop()
{
    // Only a retry: it acts when an earlier stop has failed and the phase is still stopping.
    if (m_phase != Phase::stopping || !m_stopFailed)
        return;
    beginStopping(false,
        m_importing ? QStringLiteral("Import cancelled") : QStringLiteral("Recording stopped. Review the received text."));
}

void NoteSession::setThoughts(const QString& text)
{
    if (!m_draft || m_recoveryUnreadable || m_draft->thoughts == text)
        return;
    m_draft->thoughts = text;
    // An import keeps nothing on disk until it has ended: one cancelled, also while it stops,
    // writes its draft only then. While the waiting note is saved or discarded the file is
    // not written either: the text goes with the next write, once that work has ended.
    if (!m_draft->isBlank() && !m_importing) {
        if (fileWorkRunning())
            m_thoughtsPending = true;
        else
            writeDraft(DraftWrite::thoughts);
    }
    Q_EMIT changed();
}

QCoro::Task<void> NoteSession::workEnded() const
{
    // The caller waits only for the end of the work, so an error from it is swallowed here.
    try {
        co_await m_work.value();
    } catch (...) {
    }
}

} // namespace cantomelle
