#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"

namespace cantomelle {

namespace {

LibraryWriteFailure busy()
{
    return LibraryWriteFailure(LibraryWriteFailure::Reason::busy);
}

} // namespace

QCoro::Task<LibraryWriteResult> LibraryStore::save()
{
    if (m_writes.closing())
        co_return failure(busy());
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_return co_await m_writes.saveInTurn();
}

QCoro::Task<void> LibraryStore::commit(LibraryData library)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::writeHistoryPrivacy(HistoryPrivacy privacy)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.writeHistoryPrivacyInTurn(std::move(privacy));
}

QCoro::Task<void> LibraryStore::writeLearnedSpellings(std::vector<WordEntry> words)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.writeLearnedSpellingsInTurn(std::move(words));
}

QCoro::Task<LibraryData> LibraryStore::loadLatestLibrary(bool force)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_state.readable || !m_state.privacyReadable || (m_state.libraryBusy && !force) || m_state.historyError)
        throw LibraryStoreError(LibraryError::unavailable);
    auto read = [path = m_writes.files().library()] {
        if (!LibraryFiles::exists(path))
            return LibraryData {};
        return LibraryWrites::decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
    };
    LibraryData latest = co_await runInBackground(std::move(read));
    if (!(latest == m_state.data))
        throw LibraryStoreError(LibraryError::unavailable);
    co_return latest;
}

QCoro::Task<void> LibraryStore::applySyncedLibrary(LibraryData library, bool force)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (library.syncLearnedSpellings != m_state.learnedHints)
        co_await m_writes.writeLearnedSpellingsInTurn(library.syncLearnedSpellings);
    library.syncLearnedSpellings.clear();
    if (!force && library == m_state.data)
        co_return;
    co_await m_writes.commitInTurn(std::move(library));
}

} // namespace cantomelle
