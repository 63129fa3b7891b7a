#pragma once

#include "store/CaptureResult.h"

#include <QUuid>

#include <vector>

namespace cantomelle {

// One page of existing dictations offered for sync, from the library's recent history or
// from the imported archive.
struct HistorySelectionReview {
    enum class Source { recent, archive };

    Source source = Source::recent;
    // The sync client that built the page, its account, and the consent it was built under.
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // At most 64, in page order.
    std::vector<CaptureResult> captures;
    bool hasMore = false;
    qint64 offset = 0;
};

} // namespace cantomelle
