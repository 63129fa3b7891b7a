#include "store/LibrarySyncHandOff.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStoreError.h"

namespace cantomelle {

namespace {

// Sync's own write-backs are no local change to send.
constexpr LibraryWrites::LocalChange withheld = LibraryWrites::LocalChange::withheld;

[[noreturn]] void refuse()
{
    throw LibraryStoreError(LibraryError::unavailable);
}

bool offeredForSync(const CaptureResult& capture)
{
    return capture.cleanupState != QStringLiteral("pending") && capture.localSyncOrigin
        && capture.localSyncOrigin->source == CaptureSyncOrigin::Source::newDictation;
}

} // namespace

LibrarySyncHandOff::LibrarySyncHandOff(LibraryState& state, LibraryWrites& writes, ImportedHistory& archive)
    : m_state(state)
    , m_writes(writes)
    , m_archive(archive)
{
}

QCoro::Task<LibraryData> LibrarySyncHandOff::loadLatestLibrary(bool force)
{
    if (m_writes.closing())
        refuse();
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_state.readable || !m_state.privacyReadable || (m_state.libraryBusy && !force) || m_state.historyError)
        refuse();
    auto read = [path = m_writes.files().library()] {
        if (!LibraryFiles::exists(path))
            return LibraryData {};
        return LibraryWrites::decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
    };
    LibraryData latest = co_await runInBackground(std::move(read));
    if (!(latest == m_state.data))
        refuse();
    co_return latest;
}

QCoro::Task<void> LibrarySyncHandOff::applySyncedLibrary(LibraryData library, bool force)
{
    if (m_writes.closing())
        refuse();
    const SerialQueue::Turn turn = co_await m_writes.take();
    std::optional<std::vector<WordEntry>> spellings;
    if (library.syncLearnedSpellings != m_state.learnedHints)
        spellings = std::move(library.syncLearnedSpellings);
    library.syncLearnedSpellings.clear();
    if (!force && library == m_state.data) {
        if (spellings)
            co_await m_writes.writeLearnedSpellingsInTurn(std::move(*spellings), withheld);
        co_return;
    }
    co_await m_writes.commitInTurn(std::move(library), std::move(spellings), withheld);
}

void LibrarySyncHandOff::requireStepMayStart(bool force, bool withSpellings) const
{
    if (!m_state.readable || !m_state.privacyReadable || (m_state.libraryBusy && !force) || m_state.historyError
        || (withSpellings && !m_state.hintsReadable))
        refuse();
}

QCoro::Task<LibrarySyncHandOff::CheckedTurn> LibrarySyncHandOff::takeCheckedTurn(bool force, bool withSpellings)
{
    if (m_writes.closing())
        refuse();
    SerialQueue::Turn turn = co_await m_writes.take();
    requireStepMayStart(force, withSpellings);
    const bool asWritten = m_state.writtenGeneration == m_state.dataGeneration;
    auto reading = m_writes.readLatestInTurn(asWritten);
    LibraryWrites::LatestLibrary latest = co_await std::move(reading);
    requireStepMayStart(force, withSpellings);
    if (latest.read) {
        // Changed behind the store's back, or memory holds what the file does not yet.
        if (!(*latest.read == m_state.data))
            refuse();
    } else if (m_state.writtenGeneration != m_state.dataGeneration) {
        // Memory moved on while the file was looked at: its change is not on disk yet.
        refuse();
    }
    co_return CheckedTurn { std::move(turn), std::move(latest) };
}

QCoro::Task<LibrarySyncStep> LibrarySyncHandOff::beginStep(bool force, bool withSpellings)
{
    auto taking = takeCheckedTurn(force, withSpellings);
    CheckedTurn checked = co_await std::move(taking);
    // A change of memory while the copy is made is not in it: the step's finish refuses then.
    const qint64 generation = m_state.dataGeneration;
    LibraryData library;
    if (checked.latest.read) {
        library = std::move(*checked.latest.read);
    } else {
        // Memory is what the store last wrote: the copy of a long history's links is made on a
        // worker from the written value. Only a step before any write since the launch makes
        // that value here, once.
        if (!m_state.writtenData)
            m_state.writtenData = std::make_shared<const LibraryData>(m_state.data);
        auto copy = [written = m_state.writtenData] { return LibraryData(*written); };
        auto copying = runInBackground(std::move(copy));
        library = co_await std::move(copying);
    }
    if (withSpellings)
        library.syncLearnedSpellings = m_state.learnedHints;
    co_return LibrarySyncStep(
        std::move(checked.turn), std::move(library), generation, checked.latest.exists, withSpellings);
}

QCoro::Task<void> LibrarySyncHandOff::finishStep(LibrarySyncStep step, std::optional<LibraryData> planned, Flush flush)
{
    if (planned || !step.fileExists()) {
        // A change made in memory since the snapshot is not in the plan: nothing is written,
        // and the next pass plans over it.
        if (m_state.dataGeneration != step.generation()) {
            auto letGo = [spent = std::move(step.library()), unused = std::move(planned)] { };
            auto lettingGo = runInBackground(std::move(letGo));
            co_await std::move(lettingGo);
            refuse();
        }
        LibraryData library = planned ? std::move(*planned) : std::move(step.library());
        std::optional<std::vector<WordEntry>> spellings;
        if (step.withSpellings() && library.syncLearnedSpellings != m_state.learnedHints)
            spellings = std::move(library.syncLearnedSpellings);
        library.syncLearnedSpellings.clear();
        co_await m_writes.commitInTurn(std::move(library), std::move(spellings), withheld);
    }
    // The step's copy goes with the flush: freeing a long history's links would hold up the
    // main thread as long as copying them.
    auto flushing = [flush = std::move(flush), path = m_writes.files().library(), spent = std::move(step.library())] {
        flush(path);
    };
    co_await runInBackground(std::move(flushing));
}

QCoro::Task<std::unique_ptr<LibraryBusyHold>> LibrarySyncHandOff::holdBusy()
{
    if (m_state.libraryBusy)
        refuse();
    {
        auto check = takeCheckedTurn(false, false);
        const CheckedTurn checked = co_await std::move(check);
    }
    // Another long operation may have begun while the library was looked at.
    if (m_state.libraryBusy)
        refuse();
    co_return std::make_unique<LibraryBusyHold>(m_state, m_writes);
}

QCoro::Task<bool> LibrarySyncHandOff::recountImported()
{
    auto counting = m_archive.storedCount();
    const qint64 count = co_await std::move(counting);
    const bool changed = count != m_state.importedCount;
    m_state.setImportedCount(count);
    co_return changed;
}

QCoro::Task<std::vector<CaptureResult>> LibrarySyncHandOff::newDictationsForSync()
{
    if (!m_state.readable || !m_state.privacyReadable || m_state.libraryBusy || m_state.historyError)
        refuse();
    auto read = [path = m_writes.files().library()]() -> std::optional<LibraryData> {
        if (!LibraryFiles::exists(path))
            return std::nullopt;
        return LibraryWrites::decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
    };
    const std::optional<LibraryData> library = co_await runInBackground(std::move(read));
    std::vector<CaptureResult> offered;
    if (!library)
        co_return offered;
    for (const CaptureResult& capture : library->history) {
        if (offeredForSync(capture) && m_state.historyAccepts(capture))
            offered.push_back(capture);
    }
    co_return offered;
}

} // namespace cantomelle
