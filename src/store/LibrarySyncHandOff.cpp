#include "store/LibrarySyncHandOff.h"

#include "runtime/Background.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStoreError.h"

namespace cantomelle {

LibrarySyncHandOff::LibrarySyncHandOff(LibraryState& state, LibraryWrites& writes) : m_state(state), m_writes(writes)
{
}

QCoro::Task<LibraryData> LibrarySyncHandOff::loadLatestLibrary(bool force)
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

QCoro::Task<void> LibrarySyncHandOff::applySyncedLibrary(LibraryData library, bool force)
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
