/*
 * Lists, refreshes and removes the local copies that an account's privacy markers count as kept. A
 * page is merged from library links, history links and the archive, sorted by id and cut to the
 * limit. Refresh and removal go by the copy's source: the archive has its own path, library and
 * history share one, and writing is refused. All three methods first need the store's hints to be
 * readable.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/LibraryDecisions.h"

#include <algorithm>
#include <utility>

namespace cantomelle {

namespace {

// Both ends of the range are allowed: 1 and 49 pass, 0 and 50 are refused.
constexpr int kMostKeptCopiesPerPage = 49;

using Lookup = std::function<std::optional<KeptCopy>(const QUuid& id)>;

// The copies of one source's links counted as kept for the account, after the cursor by key.
template <class Links>
std::vector<KeptCopy> keptOf(const Links& links, const QUuid& accountID, const QString& prefix, const QString& cursor,
    int limit, const Lookup& lookup)
{
    // Keys are the prefix plus the upper-case id without braces. As "history:" sorts before
    // "library:", a cursor inside the library keys skips all history keys, while one inside the
    // history keys skips no library key.
    std::vector<QString> keys;
    for (const auto& [id, link] : links) {
        if (link.accountID == accountID && link.privacyMarker && link.privacyMarker->keptLocalCopy)
            keys.push_back(prefix + id.toString(QUuid::WithoutBraces).toUpper());
    }
    // The cursor is compared as text, so the keys must be in text order, whatever order the links
    // come in.
    std::sort(keys.begin(), keys.end());
    std::vector<KeptCopy> copies;
    for (const QString& key : keys) {
        // Counts copies found, not keys visited: a key whose lookup gives nothing takes no place
        // on the page.
        if (int(copies.size()) == limit)
            break;
        // The cursor's own key is skipped too, so a copy is not listed twice. An empty cursor
        // sorts before any key and skips none.
        if (key <= cursor)
            continue;
        if (std::optional<KeptCopy> copy = lookup(QUuid::fromString(key.mid(prefix.size()))))
            copies.push_back(std::move(*copy));
    }
    return copies;
}

} // namespace

QCoro::Task<std::vector<KeptCopy>> StoreSyncHandoff::keptCopiesPage(
    QUuid accountID, std::optional<QString> cursor, int limit)
{
    if (limit < 1 || limit > kMostKeptCopiesPerPage)
        fail(SyncFailure::invalidAction);
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    auto reading = snapshot(false, true);
    LibraryData library = co_await std::move(reading);
    // The job owns the library, and the lookups refer to that owned copy, so they must not outlive
    // this call.
    auto listing = [library = std::move(library), accountID, after = cursor.value_or(QString()), limit] {
        const Lookup inLibrary = [&](const QUuid& id) { return LibrarySync::keptCopy(library, id, accountID); };
        const Lookup inHistory = [&](const QUuid& id) {
            return HistorySync::keptCopy(library, id, accountID, KeptCopy::Source::history);
        };
        // Each source may fill the whole limit, since the page could come from one source alone.
        // With limit 2, three library links and one history link give three candidates, before the
        // archive adds its own.
        std::vector<KeptCopy> copies
            = keptOf(library.localSyncLinks, accountID, QStringLiteral("library:"), after, limit, inLibrary);
        std::vector<KeptCopy> history
            = keptOf(library.localHistorySyncLinks, accountID, QStringLiteral("history:"), after, limit, inHistory);
        copies.insert(copies.end(), history.begin(), history.end());
        return copies;
    };
    auto running = runInBackground(std::move(listing));
    std::vector<KeptCopy> copies = co_await std::move(running);
    auto paging = ArchiveSync::keptCopiesPage(store().archive(), accountID, cursor, limit);
    std::vector<KeptCopy> archived = co_await std::move(paging);
    copies.insert(copies.end(), archived.begin(), archived.end());
    // This order has to agree with the keys above, or a cursor taken from the last copy would skip
    // or repeat some. What is cut off below sorts after what stays, so the next page can still
    // reach it.
    std::stable_sort(copies.begin(), copies.end(), [](const KeptCopy& a, const KeptCopy& b) { return a.id() < b.id(); });
    if (int(copies.size()) > limit)
        copies.erase(copies.begin() + limit, copies.end());
    co_return copies;
}

QCoro::Task<std::optional<KeptCopy>> StoreSyncHandoff::refreshKeptCopy(KeptCopy copy, QUuid accountID)
{
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    // Also the busy and readability refusals, for every source.
    auto reading = snapshot(false, true);
    LibraryData library = co_await std::move(reading);
    switch (copy.source) {
    case KeptCopy::Source::writing:
        fail(SyncFailure::invalidAction);
    case KeptCopy::Source::archive: {
        auto review = [recordID = copy.recordID, accountID](SQLite::Database& db) {
            return ArchiveSync::reviewKeptCopy(db, recordID, accountID);
        };
        auto reviewing = store().archive().storedSyncTransaction(false, std::move(review));
        const std::optional<std::optional<KeptCopy>> found = co_await std::move(reviewing);
        // Two empty cases become one: no transaction result at all, and a result that holds no
        // copy.
        co_return found.value_or(std::nullopt);
    }
    case KeptCopy::Source::history:
    case KeptCopy::Source::library:
        break;
    }
    auto looking = [library = std::move(library), copy, accountID] {
        if (copy.source == KeptCopy::Source::history)
            return HistorySync::keptCopy(library, copy.recordID, accountID, KeptCopy::Source::history);
        return LibrarySync::keptCopy(library, copy.recordID, accountID);
    };
    auto running = runInBackground(std::move(looking));
    co_return co_await std::move(running);
}

QCoro::Task<void> StoreSyncHandoff::removeKeptCopy(KeptCopy copy, QUuid accountID)
{
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    switch (copy.source) {
    case KeptCopy::Source::writing:
        fail(SyncFailure::invalidAction);
    case KeptCopy::Source::archive: {
        auto removing = ArchiveSync::removeKeptCopy(store().archive(), copy, accountID);
        co_await std::move(removing);
        store().sync().raiseHistoryRevision();
        auto counting = store().sync().recountImported();
        co_await std::move(counting);
        co_return;
    }
    case KeptCopy::Source::history:
    case KeptCopy::Source::library:
        break;
    }
    // Unlike a refresh, which looks up by record id, removal hands over the whole copy as the
    // caller last saw it.
    Plan plan = [copy, accountID](LibraryData& library) {
        if (copy.source == KeptCopy::Source::history)
            HistorySync::removeKeptCopy(library, copy, accountID);
        else
            LibrarySync::removeKeptCopy(library, copy, accountID);
    };
    auto stepping = storeStep(false, true, std::move(plan));
    co_await std::move(stepping);
    // Raised for both sources, without looking at what the store step returned.
    store().sync().raiseHistoryRevision();
}

} // namespace cantomelle
