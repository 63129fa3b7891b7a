#pragma once

#include "sync/client/SyncBindings.h"
#include "sync/engine/SyncRemoteAdoption.h"

#include <QPointer>

namespace cantomelle {

class LibraryStore;

// The store steps the bindings take for synced dictations and for the kept copies' fresh
// lookup: the dictation side of the conflict decisions, adoptions and privacy deletions, the
// archive's selection page and both includes.
struct SyncHistoryDecisionBindings {
    SyncBindings::Step<SyncConflictReview, QUuid> review;
    SyncBindings::Step<void, SyncConflictReview> useLocal;
    // Records the synced copy as adopted and carries it into the history.
    SyncBindings::Step<void, SyncConflictReview> useCloud;
    SyncBindings::Step<void, SyncRemoteAdoption> applyAdoption;
    SyncBindings::Step<void, SyncPrivacyDeletion> applyPrivacy;
    SyncBindings::Step<SyncPrivacyLocalReview, SyncPrivacyDeletion> reviewPrivacyLocal;
    SyncBindings::Step<void, SyncPrivacyLocalReview, SyncPrivacyLocalChoice> resolvePrivacyLocal;
    SyncBindings::Step<HistorySelectionReview, qint64> reviewArchive;
    SyncBindings::Step<void, HistorySelectionReview, sync::UuidSet> includeArchive;
    SyncBindings::Step<void, HistorySelectionReview, sync::UuidSet> includeHistory;
    // The library, history or archive copy as the store holds it now, if still kept.
    SyncBindings::Step<std::optional<KeptCopy>, KeptCopy> currentKeptCopy;
};

SyncHistoryDecisionBindings makeSyncHistoryDecisionBindings(QPointer<LibraryStore> store);

} // namespace cantomelle
