/*
 * Gives callers outside the write queue their way to save the library, its history preferences and
 * learned spellings. Each write is refused once the store is closing; otherwise it takes a turn
 * and keeps it until the matching InTurn method has finished. The plain save reports closing as a
 * result, while the other writes throw. Two queries tell what is not yet on disk.
 */
#include "store/LibraryStore.h"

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

QStringList LibraryStore::unsavedDictationTexts() const
{
    QStringList texts;
    for (const QUuid& id : m_writes.unsavedDictations()) {
        // An id that has left the history is skipped, so there can be fewer texts than unsaved
        // ids.
        if (const auto found = m_state.historyIndex.find(m_state.data.history, id))
            texts.push_back(m_state.data.history[*found].text.toString());
    }
    return texts;
}

bool LibraryStore::fileHoldsDictation(const QUuid& id) const
{
    // The generations cover the whole library: with data at 7 and the file at 6, the answer is no
    // even for a dictation written long ago.
    return m_state.writtenGeneration == m_state.dataGeneration
        && m_state.historyIndex.find(m_state.data.history, id).has_value();
}

QCoro::Task<void> LibraryStore::commit(LibraryData library)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // This library was built before the wait and replaces the current one whole. An edit that must
    // keep what earlier turns wrote belongs in the overload below.
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::commit(LibraryChange change)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // Copied once the turn has come, so the change sees the result of earlier writes. If it
    // throws, only the copy is lost.
    LibraryData library = m_state.data;
    change(library);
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

} // namespace cantomelle
