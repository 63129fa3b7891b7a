/*
 * Works out what one account could stage: removals from links whose item is gone, then changes
 * from the items present. The values are taken once and serve the link check, both passes and the
 * caller. The library is written only at the very end, after the checks that may throw.
 */
#include "sync/links/LibraryCandidates.h"

#include "sync/links/LibraryChecks.h"
#include "sync/links/LibraryItemValues.h"

namespace cantomelle::LibrarySync {

namespace {

bool offersFor(const LibrarySyncLink& link, const QUuid& accountID)
{
    return link.accountID == accountID && !link.removedFromDevice && !link.privacyMarker;
}

void addRemovals(const LibraryData& library, const sync::UuidMap<SyncValue>& values, const QUuid& accountID,
    std::vector<LibrarySyncCandidate>& out)
{
    std::vector<std::pair<QUuid, const LibrarySyncLink*>> links;
    links.reserve(library.localSyncLinks.size());
    // Pointers into the map spare copying the links, and hold because no link is added or erased
    // while they are in use.
    for (const auto& [id, link] : library.localSyncLinks)
        links.emplace_back(id, &link);
    std::sort(
        links.begin(), links.end(), [](const auto& a, const auto& b) { return sync::UuidOrder()(a.first, b.first); });
    for (const auto& [id, link] : links) {
        // A missing item is a removal only if its baseline was active; that baseline also supplies
        // the value the candidate carries.
        if (!offersFor(*link, accountID) || values.contains(id) || !isActive(link->baseline))
            continue;
        out.push_back({ id, accountID, link->baseline, *link->baseline->value(), true });
    }
}

} // namespace

Candidates candidates(LibraryData& library, const QUuid& accountID)
{
    Candidates result;
    result.values = libraryValues(library);
    const sync::UuidMap<SyncValue>& values = result.values;
    validateLinks(library, values);

    addRemovals(library, values, accountID, result.candidates);
    std::vector<std::pair<QUuid, LibrarySyncLink>> newLinks;
    for (const auto& [id, value] : values) {
        if (!isValidLibraryValue(value)) {
            result.leftOut.push_back(id);
            continue;
        }
        const auto existing = library.localSyncLinks.find(id);
        if (existing == library.localSyncLinks.end()) {
            // Without a baseline the item counts as never seen on the server, so removing it later
            // offers nothing until a baseline is set.
            newLinks.emplace_back(id, LibrarySyncLink { accountID, std::nullopt, false, std::nullopt, std::nullopt });
            result.candidates.push_back({ id, accountID, std::nullopt, value, false });
        } else if (offersFor(existing->second, accountID)) {
            result.candidates.push_back({ id, accountID, existing->second.baseline, value, false });
        }
    }
    for (auto& [id, link] : newLinks)
        library.localSyncLinks.emplace(id, std::move(link));
    return result;
}

} // namespace cantomelle::LibrarySync
