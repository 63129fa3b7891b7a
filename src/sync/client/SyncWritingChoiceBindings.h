#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "sync/client/SyncBindings.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace cantomelle {

class LibraryStore;
class NotificationCenter;

// Gives the writing-preference store to sync, or none where this device has none; may throw.
using WritingStoreLoader = std::function<std::optional<WritingPreferenceStore>()>;

// The closures that carry the user's writing-style choice between the device state and
// writing.json. They hold the loader and the notification centre only, never the library.
struct SyncWritingChoiceBindings {
    SyncBindings::Step<SyncWritingChoiceReview> reviewWritingChoice;
    SyncBindings::Step<void, SyncWritingChoiceReview, SyncWritingChoice> chooseWriting;
    SyncBindings::Step<std::optional<QUuid>> heldWritingChoice;
    SyncBindings::Step<void, SyncWritingChoiceReview, SyncWritingPauseChoice> pauseWritingChoice;
};

// `store` is held weakly: once it is gone, pausing the choice is refused (unavailable).
SyncWritingChoiceBindings makeSyncWritingChoiceBindings(
    QPointer<LibraryStore> store, WritingStoreLoader loader, QPointer<NotificationCenter> notifications);

// Carries a recorded writing adoption into writing.json and completes it in the device state,
// then switches library sync off when the adoption asks for it. Posts the writing change
// however it ends.
QCoro::Task<void> applyAdoptedWriting(std::shared_ptr<SyncClient> client, WritingStoreLoader loader,
    SyncRemoteAdoption adoption, QPointer<NotificationCenter> notifications, CancelToken token);

// The loader's store; LibraryError::unavailable when it gives none.
WritingPreferenceStore requireWritingStore(const WritingStoreLoader& loader);

} // namespace cantomelle
