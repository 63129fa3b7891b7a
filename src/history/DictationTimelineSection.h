#pragma once

#include "store/CaptureResult.h"

#include <QString>

#include <vector>

namespace cantomelle {

// The recent-history list's search rule.
struct DictationTimelineSection {
    // The entries whose final or first recognised text contains `query` as the user's locale
    // compares without case, in their order; an empty query keeps them all. The query is
    // taken as typed. Pure; any thread.
    static std::vector<CaptureResult> filter(const std::vector<CaptureResult>& history, const QString& query);
};

} // namespace cantomelle
