#include "sync/links/HistoryLinkChecks.h"

#include "sync/engine/SyncCoding.h"
#include "sync/engine/SyncFailure.h"
#include "sync/links/HistoryDigests.h"

#include <algorithm>
#include <vector>

namespace cantomelle::HistorySync {

void validateLink(const QUuid& recordID, const HistorySyncLink& link)
{
    if (link.privacyMarker)
        link.privacyMarker->validate(recordID, link.accountID);
    const bool active = link.state == HistorySyncLink::State::active;
    const bool consistent = link.revision >= 1 && isDigestText(link.recordDigest)
        && (active ? link.valueDigest && isDigestText(*link.valueDigest) : !link.valueDigest);
    if (!consistent)
        fail(SyncFailure::corruptSnapshot);
}

void validateLinks(const LibraryData& library)
{
    std::vector<QUuid> ids;
    ids.reserve(library.history.size());
    for (const CaptureResult& capture : library.history)
        ids.push_back(capture.id);
    std::sort(ids.begin(), ids.end(), sync::UuidOrder {});
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        fail(SyncFailure::invalidRecord);
    for (const auto& [id, link] : library.localHistorySyncLinks)
        validateLink(id, link);
}

} // namespace cantomelle::HistorySync
