#include "notecapture/NoteSession.h"

#include "notecapture/AudiovisualRecording.h"
#include "notecapture/NoteFailureMessages.h"

#include <QFileInfo>

#include <algorithm>

namespace cantomelle {

namespace {

QString importTitle(const QString& file)
{
    const QString name = QFileInfo(file).completeBaseName().trimmed().left(120);
    return name.isEmpty() ? QStringLiteral("Imported recording") : name;
}

} // namespace

bool NoteSession::canImport() const
{
    return m_services.importFactory && !isBusy() && !m_draft && !m_recoveryUnreadable && !fileWorkRunning();
}

bool NoteSession::importRecording(const QString& file)
{
    if (!canImport()) {
        if (!isBusy() && !m_recoveryUnreadable && m_draft)
            setMessage(QStringLiteral("Save or discard the note waiting here, then import again."));
        return false;
    }
    beginNote(NoteCaptureMode::voice, NoteSource::microphone, true);
    m_savedBeforeHandOver.reset();

    SavedNote draft;
    draft.id = QUuid::createUuid();
    draft.title = importTitle(file);
    draft.createdAt = draft.updatedAt = clock().date();
    m_draft = std::move(draft);
    m_phase = Phase::preparing;
    m_stopFailed = false;
    m_message = QStringLiteral("Opening the recording…");

    m_driver = m_services.importFactory(file, callbacks(NoteCaptureMode::voice, true));
    m_work = spawn([self = QPointer(this), driver = m_driver, generation = m_generation] {
        return runWork(self, driver, generation);
    });
    armImportWatchdog(m_generation);
    Q_EMIT changed();
    return true;
}

QString NoteSession::withHandOverPrefix(const QString& text) const
{
    return m_savedBeforeHandOver ? *m_savedBeforeHandOver + QLatin1Char(' ') + text : text;
}

void NoteSession::applyImportStatus(const QString& text)
{
    if (m_phase != Phase::preparing)
        return;
    m_message = withHandOverPrefix(text);
    if (!m_importProgress && m_driver && m_driver->importSeconds())
        m_importProgress = 0.0;
    armImportWatchdog(m_generation);
    Q_EMIT changed();
}

void NoteSession::applyImportResult(NoteSource source, NoteTimeRange range, const QString& text)
{
    if (m_phase != Phase::preparing || !m_draft || !appendResult(source, range, text))
        return;
    m_draft->body = m_transcript.renderText(false);
    m_draft->turns = m_transcript.turns();
    m_draft->updatedAt = clock().date();
    if (const auto seconds = m_driver ? m_driver->importSeconds() : std::nullopt; seconds && *seconds > 0)
        m_importProgress = std::clamp(range.end() / *seconds, 0.0, 1.0);
    Q_EMIT changed();
}

void NoteSession::finishImport(std::optional<QString> message)
{
    const std::optional<NoteImportReading> reading = m_driver ? m_driver->importReading() : std::nullopt;
    const NoteSource split = m_transcript.splitSource();
    if (!message && m_driver && !m_transcript.segmentRanges(split).empty()) {
        if (auto labels = m_driver->speakerLabels(m_transcript.segmentRanges(split)))
            m_transcript.applySpeakers(*labels);
    }
    endCapture();
    m_importing = false;
    m_importProgress.reset();
    if (message) {
        m_draft.reset();
        m_fromImport = false;
        m_phase = Phase::idle;
        m_message = *message;
    } else if (m_draft && !m_draft->body.trimmed().isEmpty()) {
        m_draft->turns = m_transcript.turns();
        m_draft->body = m_transcript.renderText(m_transcript.hasSpeakers());
        m_draft->updatedAt = clock().date();
        m_phase = Phase::review;
        m_message = QStringLiteral("Transcript ready · review, then save. Your recording file was not changed.");
        m_importEndPrefix = m_savedBeforeHandOver;
        applyHandOverPrefix();
        writeDraft(DraftWrite::importEnd);
        Q_EMIT changed();
        return;
    } else {
        m_draft.reset();
        m_fromImport = false;
        m_phase = Phase::idle;
        m_message = importReadingMessage(reading);
    }
    applyHandOverPrefix();
    Q_EMIT changed();
}

void NoteSession::applyHandOverPrefix()
{
    if (m_savedBeforeHandOver)
        m_message = *m_savedBeforeHandOver + QLatin1Char(' ') + m_message;
    m_savedBeforeHandOver.reset();
}

bool NoteSession::openRecording(const QUrl& url)
{
    // Without a file driver nothing could import it, and the waiting note must not be saved for it.
    if (!m_services.importFactory || !url.isLocalFile() || !isAudiovisualRecording(url.toLocalFile()))
        return false;
    spawnDetached([self = QPointer(this), file = url.toLocalFile()] { return runOpenFile(self, file); });
    return true;
}

QCoro::Task<NoteSession::Settled> NoteSession::settleWaitingNote(QPointer<NoteSession> self)
{
    if (self->isBusy() || self->m_recoveryUnreadable || self->fileWorkRunning() || self->m_phase != Phase::review
        || !self->m_draft)
        co_return Settled {};
    std::optional<QString> title;
    if (self->m_draft->isBlank()) {
        self->discard();
    } else {
        title = self->m_draft->displayTitle();
        self->save();
    }
    try {
        co_await self->m_fileWork.value();
    } catch (...) {
        // The outcome is the draft still waiting, or gone.
    }
    if (!self || self->m_draft)
        co_return Settled { false, std::nullopt };
    co_return Settled { true, title };
}

QCoro::Task<void> NoteSession::runOpenFile(QPointer<NoteSession> self, QString file)
{
    if (!self)
        co_return;
    QCoro::Task<Settled> settling = settleWaitingNote(self);
    const Settled settled = co_await settling;
    if (!self)
        co_return;
    if (self->importRecording(file)) {
        if (settled.title) {
            self->m_savedBeforeHandOver = QStringLiteral("Saved “%1” to Notes.").arg(*settled.title);
            self->setMessage(*self->m_savedBeforeHandOver + QStringLiteral(" Opening the recording…"));
        }
        co_return;
    }
    if (self->isBusy())
        self->setMessage(QStringLiteral("Finish this note first, then open the recording again."));
    else if (!settled.clear)
        self->setMessage(QStringLiteral("The note waiting here is still open, so the recording wasn’t opened. Save or "
                                        "discard it, then open the recording again."));
}

} // namespace cantomelle
