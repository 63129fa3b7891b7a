#include "notecapture/NoteSession.h"

#include "notecapture/NoteFailureMessages.h"
#include "runtime/Logging.h"
#include "runtime/Text.h"
#include "shareinbox/AudiovisualRecording.h"

#include <QFileInfo>

#include <algorithm>

namespace cantomelle {

namespace {

QString importTitle(const QString& file)
{
    const QString name = prefixGraphemes(QFileInfo(file).completeBaseName().trimmed(), 120);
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
    const bool transcribed = m_draft && !m_draft->body.trimmed().isEmpty();
    // Own notes typed during the import go to review however it ended, with what it transcribed.
    const bool ownNotes = m_draft && !m_draft->thoughts.trimmed().isEmpty();
    if ((transcribed && !message) || ownNotes) {
        m_draft->turns = m_transcript.turns();
        m_draft->body = m_transcript.renderText(m_transcript.hasSpeakers());
        m_draft->updatedAt = clock().date();
        m_phase = Phase::review;
        if (message)
            m_message = *message;
        else if (transcribed)
            m_message = QStringLiteral("Transcript ready · review, then save. Your recording file was not changed.");
        else
            m_message = importReadingMessage(reading);
        m_importEndPrefix = m_savedBeforeHandOver;
        applyHandOverPrefix();
        writeDraft(DraftWrite::importEnd);
        Q_EMIT changed();
        return;
    }
    m_draft.reset();
    m_fromImport = false;
    m_phase = Phase::idle;
    m_message = message ? *message : importReadingMessage(reading);
    applyHandOverPrefix();
    Q_EMIT changed();
}

void NoteSession::applyHandOverPrefix()
{
    if (m_savedBeforeHandOver)
        m_message = *m_savedBeforeHandOver + QLatin1Char(' ') + m_message;
    m_savedBeforeHandOver.reset();
}

bool NoteSession::openRecording(const QUrl& url, std::optional<ShareInbox> inbox)
{
    // Without a file driver nothing could import it, and the waiting note must not be saved for it.
    if (!m_services.importFactory)
        return false;
    if (url.isLocalFile()) {
        if (!isAudiovisualRecording(url.toLocalFile()))
            return false;
        // A missing file, a folder or a device behind a recording's name: nothing is read of it.
        if (!QFileInfo(url.toLocalFile()).isFile()) {
            refuseRecording();
            return true;
        }
        ++m_handOversOpening;
        spawnDetached([self = QPointer(this), handOvers = m_handOvers, file = url.toLocalFile()] {
            return runOpenFile(self, handOvers, file);
        });
        return true;
    }
    const std::optional<QUuid> item = ShareInbox::itemID(url);
    if (!item)
        return false;
    if (!inbox) {
        reportItemGone();
        return true;
    }
    // In use from now on: no prune of ours takes it while its file is looked for.
    m_sharedItems.append(*item);
    // Its file is looked for on a worker meanwhile: which recordings were opened before it is
    // known now.
    const std::optional<quint64> settlesWhenOpened
        = m_handOversOpening > 0 ? std::optional(m_handOverSettles) : std::nullopt;
    ++m_handOversOpening;
    spawnDetached([self = QPointer(this), handOvers = m_handOvers, item = *item, inbox = *inbox,
                      acceptedAt = clock().date(), settlesWhenOpened] {
        return runOpenShared(self, handOvers, item, inbox, acceptedAt, settlesWhenOpened);
    });
    return true;
}

void NoteSession::refuseRecording()
{
    qCInfo(lcNotes()).noquote() << QStringLiteral("Recording refused reason=unreadableFile");
    spawnDetached([self = QPointer(this)] { return sayRecordingRefused(self); });
}

QCoro::Task<void> NoteSession::sayRecordingRefused(QPointer<NoteSession> self)
{
    // A name given at launch waits for the recovery file: its note, or "Ready", comes first.
    while (self && self->m_recovering) {
        QCoro::Task<void> queued = self->m_files->run([] {});
        co_await queued;
    }
    if (self && !self->isBusy() && !self->m_draft)
        self->setMessage(importSentence(NoteImportFailure::unreadableFile));
}

void NoteSession::reportItemGone()
{
    // The item is left for pruning.
    if (!isBusy() && !m_draft)
        setMessage(QStringLiteral("That recording isn’t waiting any more. Share it again."));
}

void NoteSession::announceSavedNote(const std::optional<QString>& title)
{
    if (!title)
        return;
    m_savedBeforeHandOver = QStringLiteral("Saved “%1” to Notes.").arg(*title);
    setMessage(*m_savedBeforeHandOver + QStringLiteral(" Opening the recording…"));
}

QCoro::Task<NoteSession::Settled> NoteSession::settleWaitingNote(QPointer<NoteSession> self)
{
    // A recording opened at launch waits for the recovery file: the note it holds comes first.
    while (self && self->m_recovering) {
        QCoro::Task<void> queued = self->m_files->run([] { });
        co_await queued;
    }
    // Another hand-over (or the person) is saving or discarding the waiting note: this one
    // comes after it, and then finds the way taken by that one's import.
    bool behindAnother = false;
    while (self && (self->m_saving || self->m_discarding)) {
        behindAnother = true;
        co_await fileWorkEnded(self);
    }
    if (!self)
        co_return Settled {};
    if (self->isBusy() || self->m_recoveryUnreadable || self->m_phase != Phase::review || !self->m_draft)
        co_return Settled { true, std::nullopt, behindAnother };
    std::optional<QString> title;
    ++self->m_handOverSettles;
    if (self->m_draft->isBlank()) {
        self->discard();
    } else {
        title = self->m_draft->displayTitle();
        self->save();
    }
    while (self && (self->m_saving || self->m_discarding))
        co_await fileWorkEnded(self);
    if (!self || self->m_draft)
        co_return Settled { false, std::nullopt };
    co_return Settled { true, title };
}

QCoro::Task<void> NoteSession::fileWorkEnded(QPointer<NoteSession> self)
{
    try {
        QCoro::Task<void> ending = self->m_fileWork.value();
        co_await ending;
    } catch (...) {
        // The outcome is the draft still waiting, or gone.
    }
}

QCoro::Task<void> NoteSession::runOpenFile(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> handOvers, QString file)
{
    {
        // After the shared recordings opened before this one have been looked up.
        QCoro::Task<SerialQueue::Turn> waiting = handOvers->take();
        const SerialQueue::Turn turn = co_await std::move(waiting);
    }
    if (!self)
        co_return;
    QCoro::Task<Settled> settling = settleWaitingNote(self);
    const Settled settled = co_await settling;
    if (!self)
        co_return;
    const bool started = self->importRecording(file);
    --self->m_handOversOpening;
    if (started) {
        self->announceSavedNote(settled.title);
        co_return;
    }
    if (self->isBusy())
        self->setMessage(QStringLiteral("Finish this note first, then open the recording again."));
    else if (!settled.clear)
        self->setMessage(QStringLiteral("The note waiting here is still open, so the recording wasn’t opened. Save or "
                                        "discard it, then open the recording again."));
}

void NoteSession::removeSharedItem(std::shared_ptr<SerialQueue> handOvers, ShareInbox inbox, QUuid item)
{
    spawnDetached([handOvers = std::move(handOvers), inbox = std::move(inbox), item] {
        return handOvers->run([inbox, item] { inbox.remove(item); });
    });
}

void NoteSession::releaseSharedItem(const QUuid& item, const ShareInbox& inbox)
{
    m_sharedItems.removeOne(item);
    removeSharedItem(m_handOvers, inbox, item);
}

QCoro::Task<void> NoteSession::runOpenShared(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> handOvers,
    QUuid item, ShareInbox inbox, double acceptedAt, std::optional<quint64> settlesWhenOpened)
{
    const auto accept = [inbox, item, acceptedAt] {
        std::optional<QString> file = inbox.fileOf(item);
        // Another program's prune would not know this item is being imported: it is young again.
        if (file)
            inbox.markAccepted(item, acceptedAt);
        return file;
    };
    QCoro::Task<std::optional<QString>> accepting = handOvers->run(accept);
    const std::optional<QString> file = co_await std::move(accepting);
    if (!self) {
        if (file)
            removeSharedItem(handOvers, inbox, item);
        co_return;
    }
    if (!file) {
        --self->m_handOversOpening;
        self->m_sharedItems.removeOne(item);
        co_return self->reportItemGone();
    }
    QCoro::Task<Settled> settling = settleWaitingNote(self);
    const Settled settled = co_await settling;
    if (!self) {
        removeSharedItem(handOvers, inbox, item);
        co_return;
    }
    const bool started = self->importRecording(*file);
    --self->m_handOversOpening;
    if (started) {
        self->announceSavedNote(settled.title);
        // The file is read until the import's work has ended, whatever its outcome.
        QCoro::Task<void> imported = self->m_work.value();
        try {
            co_await imported;
        } catch (...) {
        }
        if (self)
            self->releaseSharedItem(item, inbox);
        else
            removeSharedItem(handOvers, inbox, item);
        co_return;
    }
    // Refused because another hand-over took the way meanwhile, the item stays in the inbox:
    // also one opened before this one that saved the waiting note while this was looked for.
    const bool behindAnother
        = settled.behindAnother || (settlesWhenOpened && self->m_handOverSettles > *settlesWhenOpened);
    if (behindAnother)
        self->m_sharedItems.removeOne(item);
    else
        self->releaseSharedItem(item, inbox);
    if (self->isBusy())
        self->setMessage(QStringLiteral("Finish this note first, then share the recording again."));
    else if (!settled.clear)
        self->setMessage(QStringLiteral("The note waiting here is still open, so the shared recording wasn’t opened. "
                                        "Save or discard it, then share the recording again."));
}

} // namespace cantomelle
