/*
 * Gathers the closures of several makers into one SyncBindings value. The history decisions are
 * built first, because the shared context carries them to the library, history, privacy and
 * kept-copy makers; the writing choices take the store, loader and notifications directly. No
 * closure is called while the set is put together.
 */
#include "sync/client/MakeSyncBindings.h"

#include "sync/client/SyncHistoryBindings.h"
#include "sync/client/SyncHistoryDecisionBindings.h"
#include "sync/client/SyncKeptCopyBindings.h"
#include "sync/client/SyncLibraryBindings.h"
#include "sync/client/SyncPrivacyBindings.h"

#include <utility>

namespace cantomelle {

namespace {

// Reads neither argument, so a cancelled token does not make it throw, and its 0 counts as no
// change.
QCoro::Task<int> nothingToDo(std::shared_ptr<SyncClient>, CancelToken)
{
    co_return 0;
}

} // namespace

SyncBindings makeSyncBindings(
    QPointer<LibraryStore> store, WritingStoreLoader loader, QPointer<NotificationCenter> notifications)
{
    const auto history = std::make_shared<const SyncHistoryDecisionBindings>(makeSyncHistoryDecisionBindings(store));
    const SyncBindingContext context { store, loader, notifications, history };
    SyncLibraryBindings library = makeSyncLibraryBindings(context);
    SyncHistoryBindings recent = makeSyncHistoryBindings(context);
    SyncPrivacyBindings privacy = makeSyncPrivacyBindings(context);
    SyncKeptCopyBindings kept = makeSyncKeptCopyBindings(context);
    // The loader is moved from here, so it must stay below the context, which is built from it,
    // and nothing after this may use it.
    SyncWritingChoiceBindings writing = makeSyncWritingChoiceBindings(store, std::move(loader), notifications);
    // Designated initialisers must follow the order in which SyncBindings declares its members.
    // The history decisions are copied rather than moved, since they sit behind a pointer to const
    // that the context shares.
    return SyncBindings {
        .stageLibrary = std::move(library.stageLibrary),
        .applyLibrary = std::move(library.applyLibrary),
        .stageHistory = std::move(recent.stageHistory),
        .applyHistory = std::move(recent.applyHistory),
        .decisions = std::move(library.decisions),
        .reviewHistory = std::move(recent.reviewHistory),
        .reviewArchive = history->reviewArchive,
        .includeArchive = history->includeArchive,
        .includeHistory = history->includeHistory,
        .applyPrivacy = std::move(privacy.applyPrivacy),
        .reviewPrivacyLocal = std::move(privacy.reviewPrivacyLocal),
        .resolvePrivacyLocal = std::move(privacy.resolvePrivacyLocal),
        .keptCopies = std::move(kept.keptCopies),
        .reviewKeptCopy = std::move(kept.reviewKeptCopy),
        .removeKeptCopy = std::move(kept.removeKeptCopy),
        .reviewWritingChoice = std::move(writing.reviewWritingChoice),
        .chooseWriting = std::move(writing.chooseWriting),
        .heldWritingChoice = std::move(writing.heldWritingChoice),
        .stagePreferences = nothingToDo,
        .applyPreferences = nothingToDo,
        .pauseWritingChoice = std::move(writing.pauseWritingChoice),
    };
}

} // namespace cantomelle
