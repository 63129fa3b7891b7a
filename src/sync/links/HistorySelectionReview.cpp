/*
 * Cuts one page of captures out of a longer list and labels it with the client, account and
 * consent it was built for. Recent captures arrive as the whole list and are sorted and sliced
 * here, while archive rows arrive already cut, with one extra row telling whether more follow.
 */
#include "sync/links/HistorySelectionReview.h"

#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryOrder.h"

namespace cantomelle {

namespace {

HistorySelectionReview page(const HistorySelectionReview::Builder& builder, HistorySelectionReview::Source source,
    std::vector<CaptureResult> captures, bool hasMore, qint64 offset)
{
    return { source, builder.clientID, builder.accountID, builder.consentID, std::move(captures), hasMore, offset };
}

} // namespace

HistorySelectionReview HistorySelectionReview::recentPage(
    const Builder& builder, std::vector<CaptureResult> candidates, qint64 offset)
{
    if (offset < 0 || offset > mostRecentOffset)
        fail(SyncFailure::invalidAction);
    // Sorting must come before slicing, or the same offset could show different captures for
    // differently ordered input.
    HistorySync::sortNewestFirst(candidates);
    const auto count = qint64(candidates.size());
    // Both ends are clamped to the list: of 70 candidates, offset 64 shows the last six with
    // nothing more to come, and offset 100 gives an empty page.
    const qint64 start = std::min(offset, count);
    const qint64 end = std::min(offset + pageSize, count);
    std::vector<CaptureResult> shown(candidates.begin() + start, candidates.begin() + end);
    return page(builder, Source::recent, std::move(shown), offset + pageSize < count, offset);
}

HistorySelectionReview HistorySelectionReview::archivePage(const Builder& builder, std::vector<CaptureResult> rows,
    qint64 offset, const std::function<std::vector<CaptureResult>(const std::vector<CaptureResult>&)>& eligible)
{
    if (offset < 0 || qint64(rows.size()) > pageSize + 1)
        fail(SyncFailure::invalidAction);
    sync::UuidSet ids;
    for (const CaptureResult& row : rows) {
        if (!ids.insert(row.id).second)
            fail(SyncFailure::invalidRecord);
    }
    // A 65th row only proves that another page exists and is dropped. This is settled before
    // filtering, so a page can be short or even empty and still have more after it.
    const bool hasMore = qint64(rows.size()) > pageSize;
    if (hasMore)
        rows.pop_back();
    std::vector<CaptureResult> shown = eligible(rows);
    if (qint64(shown.size()) > pageSize)
        fail(SyncFailure::invalidAction);
    return page(builder, Source::archive, std::move(shown), hasMore, offset);
}

} // namespace cantomelle
