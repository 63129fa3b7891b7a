#pragma once

#include "store/CaptureResult.h"

#include <QUuid>

#include <functional>
#include <vector>

namespace cantomelle {

// One page of existing dictations offered for history sync, built under one sync client
// and consent.
struct HistorySelectionReview {
    enum class Source { recent, archive };

    static constexpr qint64 pageSize = 64;
    static constexpr qint64 mostRecentOffset = 100'000;

    // Who builds a page: the sync client, its account, the device state's consent.
    struct Builder {
        QUuid clientID;
        QUuid accountID;
        QUuid consentID;
    };

    Source source = Source::recent;
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // At most 64, in page order.
    std::vector<CaptureResult> captures;
    bool hasMore = false;
    qint64 offset = 0;

    // The candidates from `offset` on, newest first (equal times by id text); the list is
    // the whole candidate list, in any order. An offset outside 0 to 100,000 is invalidAction.
    static HistorySelectionReview recentPage(
        const Builder& builder, std::vector<CaptureResult> candidates, qint64 offset);
    // `rows` are the archive rows read from `offset` (at most 65); the first 64 are
    // considered, and `eligible` keeps those to offer. A negative offset, more rows or more
    // kept captures than a page holds are invalidAction; repeated ids invalidRecord.
    static HistorySelectionReview archivePage(const Builder& builder, std::vector<CaptureResult> rows, qint64 offset,
        const std::function<std::vector<CaptureResult>(const std::vector<CaptureResult>&)>& eligible);
};

} // namespace cantomelle
