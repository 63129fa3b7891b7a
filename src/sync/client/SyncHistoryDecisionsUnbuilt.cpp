#include "sync/client/SyncHistoryDecisionBindings.h"

#include "store/LibraryStoreError.h"

namespace cantomelle {

namespace {

// The store does not offer these steps yet: each is refused as unavailable. None is reached
// by the automatic passes, which never turn history on.
template <class Result, class... Args> SyncBindings::Step<Result, Args...> refused()
{
    return [](std::shared_ptr<SyncClient>, Args..., CancelToken) -> QCoro::Task<Result> {
        throw LibraryStoreError(LibraryError::unavailable);
    };
}

} // namespace

SyncHistoryDecisionBindings makeSyncHistoryDecisionBindings(QPointer<LibraryStore>)
{
    return SyncHistoryDecisionBindings {
        .review = refused<SyncConflictReview, QUuid>(),
        .useLocal = refused<void, SyncConflictReview>(),
        .useCloud = refused<void, SyncConflictReview>(),
        .applyAdoption = refused<void, SyncRemoteAdoption>(),
        .applyPrivacy = refused<void, SyncPrivacyDeletion>(),
        .reviewPrivacyLocal = refused<SyncPrivacyLocalReview, SyncPrivacyDeletion>(),
        .resolvePrivacyLocal = refused<void, SyncPrivacyLocalReview, SyncPrivacyLocalChoice>(),
        .reviewArchive = refused<HistorySelectionReview, qint64>(),
        .includeArchive = refused<void, HistorySelectionReview, sync::UuidSet>(),
        .includeHistory = refused<void, HistorySelectionReview, sync::UuidSet>(),
        .currentKeptCopy = refused<std::optional<KeptCopy>, KeptCopy>(),
    };
}

} // namespace cantomelle
