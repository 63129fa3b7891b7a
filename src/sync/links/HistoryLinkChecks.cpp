/*
 * Guards the rules that the other history sync functions rely on before they read or replace a
 * library: unique capture identifiers and well-formed links.
 */
#include "sync/links/HistoryLinkChecks.h"

#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"

#include <algorithm>
#include <vector>

namespace cantomelle::HistorySync {

void validateLink(const QUuid& recordID, const HistorySyncLink& link, const HistorySyncLink* computed)
{
    if (link.privacyMarker)
        link.privacyMarker->validate(recordID, link.accountID);
    // The comparison with a known digest is only a shortcut. A digest that differs is still
    // accepted if it is 64 lower-case hexadecimal digits.
    const auto isDigest = [](const QString& text, const QString* known) {
        return (known && text == *known) || isDigestText(text);
    };
    const QString* record = computed ? &computed->recordDigest : nullptr;
    const QString* value = computed && computed->valueDigest ? &*computed->valueDigest : nullptr;
    const bool active = link.state == HistorySyncLink::State::active;
    // An active link needs a value digest and a deleted or purged one must have none, since a
    // tombstone has no value to hash.
    const bool consistent = link.revision >= 1 && isDigest(link.recordDigest, record)
        && (active ? link.valueDigest && isDigest(*link.valueDigest, value) : !link.valueDigest);
    if (!consistent)
        fail(SyncFailure::corruptSnapshot);
}

void validateLinks(const LibraryData& library)
{
    std::vector<QUuid> ids;
    ids.reserve(library.history.size());
    for (const CaptureResult& capture : library.history)
        ids.push_back(capture.id);
    // Sorting puts equal identifiers next to each other, so one pass finds duplicates without
    // comparing each pair.
    std::sort(ids.begin(), ids.end(), sync::UuidOrder {});
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        fail(SyncFailure::invalidRecord);
    for (const auto& [id, link] : library.localHistorySyncLinks)
        validateLink(id, link);
}

} // namespace cantomelle::HistorySync
