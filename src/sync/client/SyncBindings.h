#pragma once

#include "runtime/CancelToken.h"
#include "sync/links/HistorySelectionReview.h"
#include "sync/links/SyncPrivacyLocalChoice.h"
#include "sync/client/SyncPrivacyLocalReview.h"
#include "sync/client/SyncWritingChoice.h"
#include "sync/client/SyncWritingChoiceReview.h"
#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncPrivacyDeletion.h"
#include "sync/engine/SyncScope.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/KeptCopyPage.h"
#include "sync/links/KeptCopyReview.h"
#include "sync/links/LibrarySyncOutcome.h"
#include "sync/links/SyncConflictReview.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class SyncClient;

// One closure of the bindings: the current client, its own arguments, the operation's token.
template <class Result, class... Args>
using SyncBindingStep = std::function<QCoro::Task<Result>(std::shared_ptr<SyncClient>, Args..., CancelToken)>;

// The conflict decisions the sync model takes through the library store.
struct SyncDecisions {
    template <class Result, class... Args> using Step = SyncBindingStep<Result, Args...>;

    Step<SyncConflictReview, QUuid> review;
    Step<void, SyncConflictReview> useLocal;
    Step<void, SyncConflictReview> useCloud;
    // Settles the scope's recorded local decisions; run at the start of every pass.
    Step<LibrarySyncOutcome, SyncScope> recover;
};

// What joins the sync client to the library store: each closure takes the current client,
// its own arguments, and the operation's cancel token, and runs on the GUI thread. The first
// nine are fixed once built; the rest may be replaced before the record is attached, as the
// composition root replaces `applyPreferences` with the emoji reconcile.
struct SyncBindings {
    template <class Result, class... Args> using Step = SyncBindingStep<Result, Args...>;

    const Step<LibrarySyncOutcome> stageLibrary;
    const Step<LibrarySyncOutcome> applyLibrary;
    // The number of history changes staged.
    const Step<int> stageHistory;
    const Step<LibrarySyncOutcome> applyHistory;
    const SyncDecisions decisions;
    const Step<HistorySelectionReview, qint64> reviewHistory;
    const Step<HistorySelectionReview, qint64> reviewArchive;
    const Step<void, HistorySelectionReview, sync::UuidSet> includeArchive;
    const Step<void, HistorySelectionReview, sync::UuidSet> includeHistory;

    Step<void, SyncPrivacyDeletion> applyPrivacy;
    Step<SyncPrivacyLocalReview, SyncPrivacyDeletion> reviewPrivacyLocal;
    Step<void, SyncPrivacyLocalReview, SyncPrivacyLocalChoice> resolvePrivacyLocal;
    Step<KeptCopyPage, std::optional<QString>> keptCopies;
    Step<KeptCopyReview, KeptCopy> reviewKeptCopy;
    Step<void, KeptCopyReview> removeKeptCopy;
    Step<SyncWritingChoiceReview> reviewWritingChoice;
    Step<void, SyncWritingChoiceReview, SyncWritingChoice> chooseWriting;
    // The writing choice held back on this device, if any.
    Step<std::optional<QUuid>> heldWritingChoice;
    // The number of preference changes staged.
    Step<int> stagePreferences;
    // The number of preference changes applied.
    Step<int> applyPreferences;
    Step<void, SyncWritingChoiceReview, SyncWritingPauseChoice> pauseWritingChoice;
};

} // namespace cantomelle
