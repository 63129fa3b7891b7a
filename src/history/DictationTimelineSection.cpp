#include "history/DictationTimelineSection.h"

#include "runtime/CaseInsensitiveSearch.h"

#include <algorithm>
#include <iterator>

namespace cantomelle {

std::vector<CaptureResult> DictationTimelineSection::filter(
    const std::vector<CaptureResult>& history, const QString& query)
{
    if (query.isEmpty())
        return history;
    const CaseInsensitiveSearch search(query);
    std::vector<CaptureResult> kept;
    std::copy_if(history.begin(), history.end(), std::back_inserter(kept), [&](const CaptureResult& capture) {
        return search.isFoundIn(capture.text) || (capture.originalText && search.isFoundIn(*capture.originalText));
    });
    return kept;
}

} // namespace cantomelle
