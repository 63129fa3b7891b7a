/*
 * Holds the changes to the library's published values and announces them through `notify`, or
 * `notifyBusy` for the busy flag. A change of `data` ends in dataChanged, which raises the
 * generation; wrote and publishLoaded record the generation the file holds, so comparing the two
 * tells whether memory has moved on. Coroutines waiting for the load or for the busy flag are
 * resumed from here, and the last methods decide which dictations may stay.
 */
#include "store/LibraryState.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/HistoryRetention.h"
#include "store/LibraryStoreMessages.h"

#include <utility>

namespace cantomelle {

void LibraryState::changed() const
{
    // Empty until the store installs it, and calling an empty std::function throws.
    if (notify)
        notify();
}

namespace {

// Freeing a long library's links takes a while: the last hold of it goes on a worker.
void letGoOnWorker(std::shared_ptr<const LibraryData> library)
{
    if (library)
        detail::startOnWorker([spent = std::move(library)]() mutable { spent.reset(); });
}

} // namespace

void LibraryState::dataChanged()
{
    // The index holds no record the history let go of, and is built again only when asked.
    historyIndex.letGoUnlessItFits(data.history);
    ++dataGeneration;
    // The move leaves `writtenData` null, since the copy no longer equals `data`.
    letGoOnWorker(std::move(writtenData));
    changed();
}

void LibraryState::wrote(std::shared_ptr<const LibraryData> library, qint64 generation)
{
    writtenGeneration = generation;
    // `data` may change while a write runs. If generation 7 finishes when `data` is at 8, 7 is
    // recorded as written but its copy is let go.
    if (generation == dataGeneration)
        writtenData = std::move(library);
    else
        letGoOnWorker(std::move(library));
}

void LibraryState::setError(std::optional<QString> message)
{
    if (message == error)
        return;
    error = std::move(message);
    changed();
}

void LibraryState::setHistoryError(std::optional<QString> message)
{
    if (message == historyError)
        return;
    historyError = std::move(message);
    changed();
}

void LibraryState::setLearningError(std::optional<QString> message)
{
    if (learningError == message)
        return;
    learningError = std::move(message);
    changed();
}

void LibraryState::setHistory(SharedList<CaptureResult> history)
{
    data.history = std::move(history);
    dataChanged();
}

void LibraryState::publishLoaded(LibraryData library)
{
    data = std::move(library);
    loaded = true;
    dataChanged();
    // Must follow dataChanged, which raises the generation: a first load takes it from 0 to 1, and
    // 1 is then marked as written. Set earlier, the freshly read library would look unsaved.
    writtenGeneration = dataGeneration;
    // The exchange empties the list before any waiter completes, so a waiter registered meanwhile
    // joins a new list rather than the one being walked.
    for (const OneShot<>& waiter : std::exchange(loadEnded, {}))
        waiter.complete();
}

void LibraryState::setLibraryBusy(bool busy)
{
    // The flag changes before the waiters are completed. Unlike the other setters with a value
    // check, this one signals even when the value is the same.
    libraryBusy = busy;
    if (!busy) {
        for (const OneShot<>& waiter : std::exchange(busyEnded, {}))
            waiter.complete();
    }
    if (notifyBusy)
        notifyBusy();
}

void LibraryState::setRestorePending(bool pending)
{
    if (pending == restorePending)
        return;
    restorePending = pending;
    changed();
}

void LibraryState::setImportedCount(qint64 count)
{
    if (count == importedCount)
        return;
    importedCount = count;
    changed();
}

void LibraryState::raiseHistoryRevision()
{
    ++historyRevision;
    changed();
}

void LibraryState::postLocalChange()
{
    notifications.post(Notifications::syncLocalChange);
}

// The parameter hides the member of the same name, so the caller's answer counts. An unreadable
// checkpoint takes precedence over a pending restore.
std::optional<QString> LibraryState::recoveryMessage(bool restorePending) const
{
    if (!recoveryReadable)
        return LibraryStoreMessages::checkpointUnreadable();
    if (restorePending)
        return LibraryStoreMessages::restorePending();
    return std::nullopt;
}

// Stricter than `prunes`: it also refuses everything while the privacy record is unreadable, and
// ids revoked during this run.
bool LibraryState::historyAccepts(const CaptureResult& capture) const
{
    return privacyReadable && !privacy.deleteAll && !privacy.deletedIDs.contains(capture.id)
        && !revokedHistory.contains(capture.id) && keeps(privacy.retention, capture, Clock::current().date());
}

bool LibraryState::prunes(const CaptureResult& capture, double date) const
{
    return privacy.deleteAll || privacy.deletedIDs.contains(capture.id) || !keeps(privacy.retention, capture, date);
}

SharedList<CaptureResult> LibraryState::pruneByRetention(SharedList<CaptureResult> history, double date) const
{
    // Kept forever and nothing asked to be removed: a long history is not walked at every save.
    if (!privacy.deleteAll && privacy.deletedIDs.empty() && !cutoff(privacy.retention, date))
        return history;
    // Works on the parameter; `data.history` changes only if the caller stores the result.
    history.eraseIf([&](const CaptureResult& capture) { return prunes(capture, date); });
    return history;
}

} // namespace cantomelle
