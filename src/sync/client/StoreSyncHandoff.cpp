/*
 * Carries out the store step that library changes run through, along with the read-only snapshot
 * and the archive lookup. A step begins in the store, may be ended early by its prepare function,
 * is planned on a worker against a copy, and is handed back to the store to finish. The store is
 * looked up again for each call into it, so one that goes away during a wait is refused at the
 * next call.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStoreError.h"
#include "sync/links/DurableSyncFile.h"

#include <QUrl>

#include <utility>

namespace cantomelle {

namespace {

void flushDurably(const QString& libraryFile)
{
    durablySyncFile(QUrl::fromLocalFile(libraryFile));
}

} // namespace

StoreSyncHandoff::StoreSyncHandoff(QPointer<LibraryStore> store) : m_store(std::move(store)) { }

LibraryStore& StoreSyncHandoff::store() const
{
    if (!m_store)
        throw LibraryStoreError(LibraryError::unavailable);
    return *m_store;
}

std::set<QUuid> StoreSyncHandoff::historyIDs(const LibraryData& library)
{
    std::set<QUuid> ids;
    for (const CaptureResult& capture : library.history)
        ids.insert(capture.id);
    return ids;
}

HistoryVisibility StoreSyncHandoff::visibilityOf(const LibraryStore& store)
{
    HistoryVisibility visibility { store.privacy(), store.revokedHistory(), clock().date() };
    // The flag is set on the visibility being built; the store itself is const here and keeps its
    // own record.
    if (!store.privacyReadable())
        visibility.privacy.deleteAll = true;
    return visibility;
}

QCoro::Task<bool> StoreSyncHandoff::storeStep(bool force, bool withSpellings, Plan plan, Prepare prepare)
{
    auto beginning = store().sync().beginStep(force, withSpellings);
    LibrarySyncStep step = co_await std::move(beginning);
    if (prepare) {
        auto preparing = prepare(step.library());
        if (!co_await std::move(preparing))
            co_return false;
    }
    // The working copy is made on the worker: nothing touches the step's library meanwhile,
    // and copying a long history's links would hold up the main thread.
    const LibraryData* taken = &step.library();
    // The worker holds only a pointer into the step, so the step must stay in this coroutine,
    // unmoved, until the planning has been awaited. A plan that sets a field to the value it
    // already had compares equal and gives nullopt, hence false in the end; one that adds a single
    // link gives the changed copy and true.
    auto planning = [taken, plan = std::move(plan)]() {
        LibraryData planned = *taken;
        plan(planned);
        return planned == *taken ? std::nullopt : std::optional(std::move(planned));
    };
    auto running = runInBackground(std::move(planning));
    std::optional<LibraryData> planned = co_await std::move(running);
    const bool changed = planned.has_value();
    // Reached even when nothing changed, so the store still gets to finish its step, with an empty
    // plan.
    auto finishing = store().sync().finishStep(std::move(step), std::move(planned), flushDurably);
    co_await std::move(finishing);
    co_return changed;
}

QCoro::Task<bool> StoreSyncHandoff::archiveHolds(QUuid recordID, CancelToken token)
{
    auto finding = store().archive().existingIDs({ recordID }, token);
    const std::set<QUuid> found = co_await std::move(finding);
    token.throwIfCancelled();
    co_return found.contains(recordID);
}

QCoro::Task<LibraryData> StoreSyncHandoff::snapshot(bool force, bool withSpellings)
{
    auto beginning = store().sync().beginStep(force, withSpellings);
    const LibrarySyncStep step = co_await std::move(beginning);
    // The step is dropped without finishStep, which is what keeps this a pure read.
    co_return step.library();
}

} // namespace cantomelle
