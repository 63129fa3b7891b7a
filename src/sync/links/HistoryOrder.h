#pragma once

#include "runtime/SharedList.h"
#include "store/CaptureResult.h"
#include "syncrecords/SyncCoding.h"

#include <algorithm>
#include <vector>

// The two orders the history sync lists and the history itself are kept in.
namespace cantomelle::HistorySync {

// Ascending by the upper-case text of each item's leading identifier, as `idOf` gives it.
template <class T, class IdOf> void sortByLeadingID(std::vector<T>& items, IdOf&& idOf)
{
    std::stable_sort(
        items.begin(), items.end(), [&](const T& a, const T& b) { return sync::UuidOrder {}(idOf(a), idOf(b)); });
}

// Newest first; equal times by identifier text ascending.
bool newerFirst(const CaptureResult& a, const CaptureResult& b);
void sortNewestFirst(SharedList<CaptureResult>& history);
void sortNewestFirst(std::vector<CaptureResult>& history);

} // namespace cantomelle::HistorySync
