/*
 * Compares captures by creation time and then by identifier text, and sorts both kinds of history
 * list stably with that one rule, so they agree.
 */
#include "sync/links/HistoryOrder.h"

namespace cantomelle::HistorySync {

bool newerFirst(const CaptureResult& a, const CaptureResult& b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return sync::UuidOrder {}(a.id, b.id);
}

void sortNewestFirst(SharedList<CaptureResult>& history)
{
    history.stableSort(newerFirst);
}

void sortNewestFirst(std::vector<CaptureResult>& history)
{
    std::stable_sort(history.begin(), history.end(), newerFirst);
}

} // namespace cantomelle::HistorySync
