/*
 * Keeps the session's draft in step with one recovery file, and takes the note from there to the
 * library, to removal or back into review. Most operations come in two halves: a member checks the
 * state and captures copies, then a coroutine without direct access to `this` does the file work
 * and reports back only if the session still exists. File work shares the queue in m_files, so
 * writes, removals and loads take turns. m_saving, m_discarding and m_recovering are raised before
 * the work is spawned and lowered when it reports its end.
 */
#include "notecapture/NoteSession.h"

#include "notecapture/NoteFailureMessages.h"
#include "notecapture/NoteSessionFailure.h"

namespace cantomelle {

// Makes the exception pointer without throwing, so the wording comes from the same function that
// words real failures.
QString NoteSession::checkpointSentence()
{
    return wordNoteFailure(std::make_exception_ptr(NoteSessionError(NoteSessionFailure::checkpointWrite))).sentence;
}

// Encodes at once, so the file gets the draft as it was at this call, whatever is edited while the
// write waits.
void NoteSession::writeDraft(DraftWrite kind)
{
    QByteArray bytes;
    try {
        bytes = NoteDraftStore::encode(*m_draft, m_mode == NoteCaptureMode::bothSides);
    } catch (...) {
        // Nothing was queued, so only this kind is reported as failed; kinds owed by earlier
        // waiting writes stay in m_writes.
        draftWriteEnded(kindBit(kind), m_draft->id, m_generation, false);
        return;
    }
    DraftWrites& writes = *m_writes;
    // Kinds still owed for an earlier note must not be credited to this one.
    if (writes.note != m_draft->id) {
        writes.note = m_draft->id;
        writes.kinds = 0;
    }
    writes.kinds |= kindBit(kind);
    // Makes this the newest write. If a liveResult write gets sequence 1 and a thoughts write gets
    // 2 before either has its turn, 1 returns unwritten and 2 writes the file and answers for both
    // kinds.
    const quint64 sequence = ++writes.latest;
    spawnDetached([self = QPointer(this), files = m_files, store = m_services.drafts, bytes = std::move(bytes),
                      note = m_draft->id, generation = m_generation, writes = m_writes, sequence] {
        return runDraftWrite(self, files, store, bytes, note, generation, writes, sequence);
    });
}

QCoro::Task<void> NoteSession::runDraftWrite(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
    NoteDraftStore store, QByteArray bytes, QUuid note, QUuid generation, std::shared_ptr<DraftWrites> writes,
    quint64 sequence)
{
    const SerialQueue::Turn turn = co_await files->take();
    // A newer draft is already waiting to replace this one, and answers for it.
    if (writes->latest != sequence)
        co_return;
    // Taken before the write starts: a kind added while the file is being written belongs to the
    // next write and must not be reported with this one.
    const unsigned kinds = std::exchange(writes->kinds, 0u);
    bool written = true;
    try {
        // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
        auto write = [store, bytes] { store.write(bytes); };
        co_await runInBackground(std::move(write));
    } catch (...) {
        written = false;
    }
    if (self)
        self->draftWriteEnded(kinds, note, generation, written);
}

// Applies the outcome of one write, which may stand for several kinds. An outcome for a note that
// has since been saved, discarded or replaced is ignored.
void NoteSession::draftWriteEnded(unsigned kinds, QUuid note, QUuid generation, bool written)
{
    if (!m_draft || m_draft->id != note)
        return;
    const auto has = [kinds](DraftWrite kind) { return (kinds & kindBit(kind)) != 0; };
    if (written) {
        // Both kinds encode the whole draft, own notes included.
        if (has(DraftWrite::liveResult) || has(DraftWrite::thoughts))
            m_thoughtsUnsaved = false;
        Q_EMIT changed();
        return;
    }
    if (has(DraftWrite::thoughts))
        m_thoughtsUnsaved = true;
    // Own notes alone stay in memory; any other text the file misses makes it stale.
    if (kinds != kindBit(DraftWrite::thoughts)) {
        // Reached by thoughts together with liveResult, for example, but not by thoughts alone.
        m_recoveryWriteFailed = true;
        // The generation ties the failure to the capture that caused it, so a late one cannot stop
        // a newer recording.
        if (has(DraftWrite::liveResult) && generation == m_generation
            && (m_phase == Phase::preparing || m_phase == Phase::recording)) {
            beginStopping(false, failureMessage(std::make_exception_ptr(NoteSessionError(NoteSessionFailure::checkpointWrite))));
            return;
        }
        if (m_phase == Phase::review)
            m_message = has(DraftWrite::importEnd) && m_importEndPrefix
                ? *m_importEndPrefix + QLatin1Char(' ') + checkpointSentence()
                : checkpointSentence();
    }
    Q_EMIT changed();
}

// Does nothing unless a non-blank draft is in review and no file work is running. The note is
// copied, so the draft can still be edited while the copy is stored.
void NoteSession::save()
{
    if (m_phase != Phase::review || !m_draft || m_draft->isBlank() || fileWorkRunning())
        return;
    m_saving = true;
    m_fileWork = spawn([self = QPointer(this), files = m_files, store = m_services.drafts, saveNote = m_services.saveNote,
                      note = *m_draft] { return runSave(self, files, store, saveNote, note); });
}

QCoro::Task<void> NoteSession::runSave(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
    NoteDraftStore store, std::function<QCoro::Task<void>(SavedNote)> saveNote, SavedNote note)
{
    bool saved = true;
    // The library comes first: if storing throws, the recovery file is left in place. A failed
    // removal also counts as not saved, and trying again stores the note under the same id.
    try {
        QCoro::Task<void> saving = saveNote(note);
        co_await saving;
        auto remove = [store] { store.remove(); };
        co_await files->run(std::move(remove));
    } catch (...) {
        saved = false;
    }
    if (self)
        self->saveEnded(note, saved);
}

void NoteSession::saveEnded(const SavedNote& note, bool saved)
{
    // Lowered first, because the repeated save below starts new file work.
    m_saving = false;
    if (!saved) {
        writePendingThoughts();
        setMessage(QStringLiteral("Couldn’t finish saving. Your transcript is still here; try Save again."));
        return;
    }
    if (m_draft && m_draft->id == note.id) {
        // Own notes typed while it was stored reach the library too, under the same id.
        if (m_draft->thoughts != note.thoughts && !m_draft->isBlank()) {
            // The repeated save carries these thoughts, so no separate draft write is needed for
            // them.
            m_thoughtsPending = false;
            save();
            return;
        }
        m_draft.reset();
        m_fromImport = false;
        m_phase = Phase::idle;
        m_thoughtsUnsaved = false;
        m_thoughtsPending = false;
    }
    setMessage(QStringLiteral("Note saved on this computer"));
}

void NoteSession::writePendingThoughts()
{
    // The exchange clears the flag even when the other conditions then prevent a write.
    if (std::exchange(m_thoughtsPending, false) && m_draft && !m_draft->isBlank() && !m_importing)
        writeDraft(DraftWrite::thoughts);
}

void NoteSession::discard()
{
    // An unreadable recovery file blocks discarding, so a file that could not be opened is not
    // deleted here.
    if (isBusy() || m_recoveryUnreadable || fileWorkRunning())
        return;
    m_discarding = true;
    m_fileWork = spawn([self = QPointer(this), files = m_files, store = m_services.drafts] {
        return runDiscard(self, files, store);
    });
}

QCoro::Task<void> NoteSession::runDiscard(
    QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files, NoteDraftStore store)
{
    bool removed = true;
    try {
        auto remove = [store] { store.remove(); };
        co_await files->run(std::move(remove));
    } catch (...) {
        removed = false;
    }
    if (self)
        self->discardEnded(removed);
}

void NoteSession::discardEnded(bool removed)
{
    m_discarding = false;
    // The draft is dropped only once the file is gone; otherwise the note would vanish here and
    // return at the next recovery.
    if (!removed) {
        writePendingThoughts();
        setMessage(QStringLiteral("Couldn’t discard the recovery file. Your transcript is still here."));
        return;
    }
    m_draft.reset();
    m_fromImport = false;
    m_phase = Phase::idle;
    m_thoughtsUnsaved = false;
    m_thoughtsPending = false;
    setMessage(QStringLiteral("Recorded draft discarded"));
}

// Captures no session pointer: the removal can outlive the session, and its outcome is not
// reported.
void NoteSession::removeStaleDraft()
{
    spawnDetached([files = m_files, store = m_services.drafts] { return runRemove(files, store); });
}

QCoro::Task<void> NoteSession::runRemove(std::shared_ptr<SerialQueue> files, NoteDraftStore store)
{
    try {
        auto remove = [store] { store.remove(); };
        co_await files->run(std::move(remove));
    } catch (...) {
        // Left for the next launch, which offers it for review.
    }
}

// While m_recovering is set, recordings being opened wait, so the recovered note is dealt with
// before them.
void NoteSession::recoverDraft()
{
    if (isBusy() || fileWorkRunning())
        return;
    m_recovering = true;
    spawnDetached([self = QPointer(this), files = m_files, store = m_services.drafts] {
        return runRecovery(self, files, store);
    });
}

QCoro::Task<void> NoteSession::runRecovery(
    QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files, NoteDraftStore store)
{
    // There are three outcomes: a draft, an empty optional when there is nothing to recover, and a
    // throw, which counts as unreadable.
    std::optional<NoteDraft> draft;
    bool readable = true;
    try {
        auto load = [store] { return store.load(); };
        draft = co_await files->run(std::move(load));
    } catch (...) {
        readable = false;
    }
    if (!self)
        co_return;
    self->m_recovering = false;
    if (readable)
        self->recoveryLoaded(std::move(draft));
    else
        self->recoveryFailed();
}

void NoteSession::recoveryFailed()
{
    // Blocks discarding and importing until a later load succeeds and clears it.
    m_recoveryUnreadable = true;
    setMessage(QStringLiteral("A recorded note could not be opened. Its recovery file has not been changed."));
}

void NoteSession::recoveryLoaded(std::optional<NoteDraft> draft)
{
    m_recoveryUnreadable = false;
    // Restores the flag writeDraft stored with the note. It is read before the note is moved out
    // below; without a draft the mode falls back to voice.
    m_mode = draft && draft->includesMeetingAudio ? NoteCaptureMode::bothSides : NoteCaptureMode::voice;
    if (draft) {
        m_draft = std::move(draft->note);
        m_phase = Phase::review;
        setMessage(QStringLiteral("Recovered transcript · review before saving"));
    } else {
        m_draft.reset();
        m_phase = Phase::idle;
        setMessage(QStringLiteral("Ready to record a note"));
    }
}

} // namespace cantomelle
