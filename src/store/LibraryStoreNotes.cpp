/*
 * Edits notes and the scratchpad by committing a changed copy of the whole library. Each edit
 * first takes a write turn, then copies the library and changes the copy, and commits it while the
 * turn is still held. Two edits waiting together therefore build on each other, and an edit that
 * is refused leaves the library in memory as it was.
 */
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The note edits change a copy of the library as it is when their write's turn comes: one
// taken earlier would drop whatever reached the library while the edit waited.
template <class Change> LibraryData changedLibrary(const LibraryData& current, Change&& change)
{
    LibraryData library = current;
    try {
        change(library);
    } catch (const LibraryFailure& refused) {
        // Callers of the store expect its own exception type, so a refusal by the library data is
        // translated here.
        throw LibraryStoreError(refused.error());
    }
    return library;
}

} // namespace

QCoro::Task<SerialQueue::Turn> LibraryStore::takeNoteTurn()
{
    // Refused before queueing, so no new note edit joins the queue once the store is closing.
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    co_return co_await m_writes.take();
}

QCoro::Task<void> LibraryStore::saveNote(SavedNote note)
{
    const SerialQueue::Turn turn = co_await takeNoteTurn();
    // The date is read when the turn comes, so time spent waiting in the queue counts towards it.
    LibraryData library = changedLibrary(
        m_state.data, [&](LibraryData& changing) { changing.saveNote(note, Clock::current().date()); });
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::deleteNote(QUuid id)
{
    const SerialQueue::Turn turn = co_await takeNoteTurn();
    // An unknown id removes nothing and is no error; the unchanged copy is still committed.
    LibraryData library = changedLibrary(m_state.data,
        [&](LibraryData& changing) { std::erase_if(changing.notes, [&](const SavedNote& n) { return n.id == id; }); });
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::setNoteSummary(NoteSummary summary, QUuid id)
{
    const SerialQueue::Turn turn = co_await takeNoteTurn();
    LibraryData library = changedLibrary(m_state.data, [&](LibraryData& changing) {
        const auto note = std::find_if(
            changing.notes.begin(), changing.notes.end(), [&](const SavedNote& n) { return n.id == id; });
        // Unlike deleting, a summary needs its note: if an earlier turn deleted it, this throws
        // and nothing is committed.
        if (note == changing.notes.end())
            throw LibraryFailure(LibraryError::unavailable);
        note->summary = summary;
    });
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::saveScratchpad(QString text)
{
    const SerialQueue::Turn turn = co_await takeNoteTurn();
    // Replaces the whole text, so of two waiting saves the one whose turn comes last stays.
    LibraryData library = changedLibrary(m_state.data, [&](LibraryData& changing) { changing.scratchpad = text; });
    co_await m_writes.commitInTurn(std::move(library));
}

} // namespace cantomelle
