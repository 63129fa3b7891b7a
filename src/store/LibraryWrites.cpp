/*
 * Writes the library and its side files on a worker while memory goes on changing on the calling
 * thread. The methods named InTurn take no turn themselves: their caller must hold one from
 * m_turns, because the workers share one encoder. A library write takes a fixed snapshot and its
 * generation, encodes and writes it in the background, then adopts the history index and records
 * the snapshot as written. A failed saveInTurn keeps memory as it is and is tried again later,
 * while a failed commitInTurn is rolled back and thrown. At quit, finishWrites stops the retries
 * and waits a bounded time for the rest.
 */
#include "store/LibraryWrites.h"

#include "runtime/Background.h"
#include "runtime/Logging.h"
#include "store/LearnedVocabulary.h"
#include "store/LearnedWords.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryStoreMessages.h"
#include "store/SpeechPriority.h"
#include "store/StoreCoding.h"

#include <QPointer>

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace cantomelle {

namespace {

LibraryWriteFailure busy()
{
    return LibraryWriteFailure(LibraryWriteFailure::Reason::busy);
}

} // namespace

LibraryWrites::LibraryWrites(const QString& libraryFile, LibraryState& state) : m_state(state), m_files(libraryFile)
{
}

LibraryWrites::~LibraryWrites()
{
    // The wake's callback captures this, so it must not fire once the object is gone.
    if (m_retryWake)
        clock().cancelWake(*m_retryWake);
}

// Runs on a worker. The library goes first and the checkpoint after it: a failed write throws
// before the checkpoint is touched, so the dictation in it is not lost. The result tells whether
// the restore-pending file exists.
bool LibraryWrites::writeLibraryFile(const LibraryFiles& files, LibraryEncoder& encoder, const LibraryData& library,
    std::optional<QUuid> clearingCheckpointOf)
{
    {
        // Unchanged records are copied from the file as it was read or last written, never
        // from another file put in its place.
        FileDescriptor source = openEncodedFile(files, encoder);
        // Asks for isOpen() before the descriptor is moved into the write. An encoding failure
        // throws here, before the library file is touched.
        EncodedLibrary encoded = encodeLibraryPieces(encoder, library, source.isOpen());
        try {
            const FileStamp written = LibraryFiles::write(files.library(), encoded, std::move(source));
            // Only after the write, so that the encoder's stamp is that of the file now in place.
            encoder.wrote(std::move(encoded), written);
        } catch (const LibraryStoreError&) {
            // The old file, the new one or one that could not be copied from: the next save
            // encodes every record.
            encoder.forget();
            throw;
        }
    }
    if (clearingCheckpointOf) {
        // A checkpoint of another dictation, or one that cannot be read, stays where it is.
        const auto held = tryReadCheckpoint(files);
        if (held && held->id == *clearingCheckpointOf)
            (void)LibraryFiles::remove(files.pending()); // a leftover is cleared at the next start
    }
    return LibraryFiles::exists(files.restorePending());
}

// The index is made from the very snapshot that was written, and only when the write succeeded,
// since a failure throws first.
LibraryWrites::WrittenLibrary LibraryWrites::writeAndIndex(const LibraryFiles& files, LibraryEncoder& encoder,
    const LibraryData& library, std::optional<QUuid> clearingCheckpointOf, bool indexing)
{
    WrittenLibrary written;
    written.restorePending = writeLibraryFile(files, encoder, library, clearingCheckpointOf);
    if (indexing) {
        written.index.emplace();
        written.index->follow(library.history);
    }
    return written;
}

// A closed descriptor means that the encoder knew no file or that the file is no longer the one it
// knew. What it remembered is dropped in the same step, so it cannot be used against other bytes.
FileDescriptor LibraryWrites::openEncodedFile(const LibraryFiles& files, LibraryEncoder& encoder)
{
    FileDescriptor file
        = encoder.file() ? LibraryFiles::openUnchanged(files.library(), *encoder.file()) : FileDescriptor();
    if (!file.isOpen())
        encoder.forget();
    return file;
}

void LibraryWrites::savedLibrary(bool restorePending, LocalChange change)
{
    forgetHeldSave();
    m_state.setRestorePending(restorePending);
    m_state.setError(m_state.recoveryMessage(restorePending));
    if (change == LocalChange::posted)
        m_state.postLocalChange();
}

// A failed write comes back as a result and not as an exception: memory keeps its data, the error
// is shown and a retry is planned. Only a LibraryStoreError is turned into a result this way.
QCoro::Task<LibraryWriteResult> LibraryWrites::saveInTurn(std::optional<QUuid> clearingCheckpointOf)
{
    if (!m_state.readable || !m_state.privacyReadable)
        co_return failure(LibraryWriteFailure(LibraryWriteFailure::Reason::unreadable));
    // The pruned history stays in memory even when the write fails.
    const std::size_t before = m_state.data.history.size();
    m_state.data.history = m_state.pruneByRetention(std::move(m_state.data.history), Clock::current().date());
    if (m_state.data.history.size() != before)
        m_state.dataChanged();
    // While the recovery state is unreadable the checkpoint is kept, whatever the caller asked
    // for.
    if (!m_state.recoveryReadable)
        clearingCheckpointOf.reset();
    // Taken together with the snapshot, before the first suspension. If this is 7 and a change
    // during the write makes it 8, wrote is still told 7, so the newer change does not count as
    // written.
    const qint64 generation = m_state.dataGeneration;
    auto snapshot = std::make_shared<const LibraryData>(m_state.data);
    // The value last written is let go on the worker: freeing a long history's links takes a while.
    auto write
        = [files = m_files, encoder = m_encoder, snapshot, clearingCheckpointOf,
              indexing = !m_state.historyIndex.fits(m_state.data.history), retired = std::move(m_state.writtenData)] {
              return writeAndIndex(files, *encoder, *snapshot, clearingCheckpointOf, indexing);
          };
    // The error is carried out of the handler, because members may be touched only after the check
    // of alive below.
    std::optional<LibraryStoreError> failed;
    WrittenLibrary written;
    // A commit's own save may still run once the commit has answered, when its caller may
    // already have let the store go.
    const QPointer<LibraryWrites> alive(this);
    try {
        auto writing = runInBackground(std::move(write));
        written = co_await std::move(writing);
    } catch (const LibraryStoreError& error) {
        failed = error;
    }
    // The object went away during the write: no member may be used from here on, and the answer is
    // busy even if the file was written.
    if (!alive)
        co_return failure(busy());
    if (failed) {
        m_state.setError(LibraryStoreMessages::saveFailed());
        holdFailedSave();
        co_return failure(LibraryWriteFailure(std::move(*failed)));
    }
    adoptIndex(std::move(written.index));
    m_state.wrote(std::move(snapshot), generation);
    savedLibrary(written.restorePending);
    co_return LibraryWriteResult {};
}

// Notes a dictation only while a failed save is held, and once per id. The next successful library
// write empties the list.
void LibraryWrites::heldWithoutCheckpoint(const QUuid& id)
{
    if (m_held && std::find(m_unsavedDictations.begin(), m_unsavedDictations.end(), id) == m_unsavedDictations.end())
        m_unsavedDictations.push_back(id);
}

void LibraryWrites::holdFailedSave()
{
    // Set even while closing, when no retry follows. A wake already planned is kept, so repeated
    // failures do not pile up wakes.
    m_held = true;
    if (m_closing || m_retryWake)
        return;
    m_retryWake = clock().scheduleWake(clock().now() + m_heldRetry, [this] {
        // Cleared first, or holdFailedSave would take this spent wake for a pending one and plan
        // no further try.
        m_retryWake.reset();
        // Starting from a delay d, further tries wait 2d, then 4d, up to longestHeldRetry; a
        // success starts over at firstHeldRetry.
        m_heldRetry = std::min(m_heldRetry * 2, longestHeldRetry);
        m_retry = spawn([self = QPointer<LibraryWrites>(this)] { return retryHeldSave(self); });
    });
}

void LibraryWrites::forgetHeldSave()
{
    // Everything memory held is in the file now.
    m_held = false;
    m_heldRetry = firstHeldRetry;
    m_unsavedDictations.clear();
    if (m_retryWake)
        clock().cancelWake(*m_retryWake);
    m_retryWake.reset();
}

// Works through a QPointer and not this, because the store may be gone when the coroutine resumes.
QCoro::Task<void> LibraryWrites::retryHeldSave(QPointer<LibraryWrites> self)
{
    if (!self || !self->m_held || self->m_closing)
        co_return;
    const SerialQueue::Turn turn = co_await self->m_turns.take();
    // Checked again: while this waited for its turn, another write may have saved everything or
    // closing may have begun.
    if (!self || !self->m_held || self->m_closing)
        co_return;
    // A failure schedules the next try, further off.
    QCoro::Task<LibraryWriteResult> saving = self->saveInTurn();
    (void)co_await std::move(saving);
}

// Goes in the order memory, spellings, library file. When the spellings fail, the library is not
// written; when the library fails, spellings already written stay, on disk and in learnedHints.
QCoro::Task<void> LibraryWrites::commitInTurn(
    LibraryData library, std::optional<std::vector<WordEntry>> spellingsFirst, LocalChange change)
{
    if (!m_state.readable || !m_state.privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    library.history = m_state.pruneByRetention(std::move(library.history), Clock::current().date());
    // Published before it is written: what the main thread changes during the write builds
    // on it, and the write does not put back what memory held before.
    LibraryData before = std::exchange(m_state.data, std::move(library));
    m_state.dataChanged();
    // Serves twice: the worker writes it, and a rollback compares memory with it to find what was
    // changed meanwhile.
    const auto published = std::make_shared<const LibraryData>(m_state.data);
    const qint64 generation = m_state.dataGeneration;
    try {
        if (spellingsFirst)
            co_await writeLearnedSpellingsInTurn(std::move(*spellingsFirst), change);
        // The generation is passed on because writing the spellings suspends. Published at 12 with
        // memory now at 13, the default would record the older library as generation 13 and hide
        // the unsaved change.
        co_await writeLibraryInTurn(published, generation, change);
    } catch (...) {
        // A failed commit changes nothing in memory, except what was changed meanwhile.
        m_state.data.restoreUnchanged(*published, std::move(before));
        // The rollback counts as a change too, so whoever noted the published generation can tell
        // that memory moved on.
        m_state.dataChanged();
        throw;
    }
}

// Unlike saveInTurn it lets errors through and plans no retry. Leaving out the generation is right
// only when the library equals what memory holds at the call.
QCoro::Task<void> LibraryWrites::writeLibraryInTurn(
    std::shared_ptr<const LibraryData> library, std::optional<qint64> generation, LocalChange change)
{
    const qint64 writtenGeneration = generation.value_or(m_state.dataGeneration);
    const bool indexing = !m_state.historyIndex.fits(library->history);
    // The value last written is let go on the worker, as above.
    auto write = [files = m_files, encoder = m_encoder, library, indexing, retired = std::move(m_state.writtenData)] {
        return writeAndIndex(files, *encoder, *library, {}, indexing);
    };
    auto writing = runInBackground(std::move(write));
    WrittenLibrary written = co_await std::move(writing);
    adoptIndex(std::move(written.index));
    m_state.wrote(std::move(library), writtenGeneration);
    savedLibrary(written.restorePending, change);
}

// The file comes first: when its write throws, the old privacy stays in force in memory.
QCoro::Task<void> LibraryWrites::writeHistoryPrivacyInTurn(HistoryPrivacy privacy)
{
    if (!m_state.readable || !m_state.privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    auto write = [path = m_files.historyPrivacy(), bytes = encodeStoreJson(privacy.toJson())] {
        LibraryFiles::write(path, bytes);
    };
    co_await runInBackground(std::move(write));
    // Compared before the old value is overwritten. Other privacy changes do not call changed().
    const bool retentionChanged = privacy.retention != m_state.privacy.retention;
    m_state.privacy = std::move(privacy);
    if (retentionChanged)
        m_state.changed();
}

// Every check comes before the write, and memory takes the words only after it, so a refusal or
// failure leaves both as they were.
QCoro::Task<void> LibraryWrites::writeLearnedSpellingsInTurn(std::vector<WordEntry> words, LocalChange change)
{
    if (!m_state.hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    try {
        validatedLearnedWords(1, words);
    } catch (const LibraryFailure& refused) {
        throw LibraryStoreError(refused.error());
    }
    QByteArray bytes = encodeStoreJson(LearnedVocabulary { 1, words }.toJson());
    // The limit is on encoded bytes, so it can be checked only now; exactly the limit still
    // passes.
    if (bytes.size() > LibraryFiles::maxLearnedSpellingsBytes)
        throw LibraryStoreError(LibraryError::unavailable);
    auto write = [path = m_files.learnedSpellings(), bytes = std::move(bytes)] { LibraryFiles::write(path, bytes); };
    co_await runInBackground(std::move(write));
    m_state.learnedHints = std::move(words);
    m_state.learningError.reset();
    m_state.changed();
    if (change == LocalChange::posted)
        m_state.postLocalChange();
}

QCoro::Task<void> LibraryWrites::writeSpeechPriorityInTurn(std::vector<QUuid> order)
{
    // The words are copied for the worker, since memory may change while it runs.
    auto write = [path = m_files.speechPriority(), order = std::move(order), words = m_state.data.words] {
        return writeSpeechPriority(path, order, words);
    };
    std::optional<FileError> failed;
    try {
        // Memory takes the order that the write returns, not the one asked for.
        m_state.speechPriority = co_await runInBackground(std::move(write));
    } catch (const FileFailure& failure) {
        failed = failure.error();
    }
    if (failed)
        throw LibraryStoreError(std::move(*failed));
    // The order stays on this device: no local change is posted.
    m_state.changed();
}

QCoro::Task<void> LibraryWrites::writesFinished()
{
    for (;;) {
        {
            // The turn is let go at once: getting it shows that the write holding it before has
            // ended.
            const SerialQueue::Turn turn = co_await m_turns.take();
        }
        if (!m_state.libraryBusy)
            co_return;
        // A busy operation may still queue writes before it ends, so the loop takes a turn again
        // afterwards.
        OneShot<> ended;
        m_state.busyEnded.push_back(ended);
        co_await ended;
    }
}

// The writes and a timer race to complete ended. With a bound of 5 s, writes done after 2 s give
// true and the wake is cancelled; otherwise the answer is false at 5 s, and the running write is
// not stopped.
QCoro::Task<bool> LibraryWrites::finishWrites(Seconds bound)
{
    m_closing = true;
    OneShot<bool> ended;
    const Clock::WakeId wake = clock().scheduleWake(clock().now() + bound, [ended] { ended.complete(false); });
    // Not awaited on purpose: a QCoro task starts at once and runs on without its handle, so the
    // timer can win.
    signalWhenWritesEnd(ended);
    const bool finished = co_await ended;
    clock().cancelWake(wake);
    if (!finished)
        qCWarning(lcRecognition(), "Library writes still running at quit; the last one may be lost bound=%.1fs",
            bound.count());
    co_return finished;
}

QCoro::Task<void> LibraryWrites::primeInTurn()
{
    if (m_closing || !m_state.readable || m_state.historyIndex.fits(m_state.data.history))
        co_return;
    // Indexes a copy, so the history may change meanwhile; adoptIndex then drops an index that no
    // longer fits.
    auto prime = [history = m_state.data.history] {
        HistoryIndex index;
        index.follow(history);
        // The load's decode on every core and this pass each worked in an allocator arena of
        // their thread's: what their scratch left free goes back to the system, not resident.
        malloc_trim(0);
        return index;
    };
    const QPointer<LibraryWrites> self(this);
    HistoryIndex index = co_await runInBackground(std::move(prime));
    if (self)
        adoptIndex(std::move(index));
}

void LibraryWrites::adoptIndex(std::optional<HistoryIndex> index)
{
    // Unless the history changed meanwhile, or the index in use is already the newer one.
    if (index && index->fits(m_state.data.history) && !m_state.historyIndex.fits(m_state.data.history))
        m_state.historyIndex = std::move(*index);
}

QCoro::Task<LibraryData> LibraryWrites::readLibraryInTurn()
{
    // A history hidden for unreadable preferences is never written: the encoder keeps none of it.
    auto read = [path = m_files.library(), encoder = m_encoder, follow = m_state.privacyReadable] {
        FileStamp stamp;
        QByteArray bytes = LibraryFiles::read(path, LibraryFiles::maxLibraryBytes, &stamp);
        // Where the records lie is found now, in the bytes read, so that no save reads them again.
        const auto spans = follow ? LibraryEncoder::historySpans(bytes) : std::nullopt;
        // Decoding takes the bytes over, so the spans have to be found before it. If it throws,
        // the encoder is left as it was.
        LibraryData library = decodeLibrary(std::move(bytes));
        if (follow)
            encoder->readFrom(library.history, stamp, spans);
        return library;
    };
    co_return co_await runInBackground(std::move(read));
}

// Has three outcomes: an unchanged file gives exists without read, a missing one gives an empty
// library with exists false, and any other is read and decoded. A caller that finds no read may
// therefore rely on what was last written.
QCoro::Task<LibraryWrites::LatestLibrary> LibraryWrites::readLatestInTurn(bool skipUnchanged)
{
    auto read = [path = m_files.library(), encoder = m_encoder, skipUnchanged] {
        LatestLibrary latest;
        if (skipUnchanged && encoder->file() && LibraryFiles::openUnchanged(path, *encoder->file()).isOpen()) {
            latest.exists = true;
            return latest;
        }
        latest.exists = LibraryFiles::exists(path);
        latest.read
            = latest.exists ? decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes)) : LibraryData {};
        return latest;
    };
    co_return co_await runInBackground(std::move(read));
}

QCoro::Task<void> LibraryWrites::signalWhenWritesEnd(OneShot<bool> ended)
{
    co_await writesFinished();
    ended.complete(true);
}

// Turns the encoder's error result into the exception type that saveInTurn handles.
EncodedLibrary LibraryWrites::encodeLibraryPieces(
    const LibraryEncoder& encoder, const LibraryData& library, bool fromFile)
{
    auto encoded = encoder.encode(library, fromFile);
    if (!encoded)
        throw LibraryStoreError(LibraryCodingError { encoded.error().message });
    return std::move(encoded).value();
}

LibraryData LibraryWrites::decodeLibrary(QByteArray bytes)
{
    return decodeStoreJson(
        std::move(bytes), [](const JsonValue& json) { return LibraryData::fromJson(json, PrivateStorage::on); });
}

CaptureResult LibraryWrites::decodeCapture(QByteArray bytes)
{
    return decodeStoreJson(
        std::move(bytes), [](const JsonValue& json) { return CaptureResult::fromJson(json, PrivateStorage::on); });
}

CaptureResult LibraryWrites::readCheckpoint(const LibraryFiles& files)
{
    return decodeCapture(LibraryFiles::read(files.pending(), LibraryFiles::maxRecordBytes));
}

// Keeps a damaged checkpoint from turning a library write that already succeeded into a failure.
std::optional<CaptureResult> LibraryWrites::tryReadCheckpoint(const LibraryFiles& files)
{
    try {
        return readCheckpoint(files);
    } catch (const LibraryStoreError&) {
        return std::nullopt;
    }
}

// Throws when the removal fails, unlike the clearing after a library write, which lets a leftover
// be.
void LibraryWrites::deleteCheckpoint(const LibraryFiles& files)
{
    if (auto removed = LibraryFiles::remove(files.pending()); !removed)
        throw LibraryStoreError(removed.error());
}

} // namespace cantomelle
