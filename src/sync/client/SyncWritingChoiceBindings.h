#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "sync/client/SyncBindings.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace cantomelle {

class NotificationCenter;

// Gives the writing-preference store to sync, or none where this device has none; may throw.
using WritingStoreLoader = std::function<std::optional<WritingPreferenceStore>()>;

// The closures that carry the user's writing-style choice between the device state and
// writing.json. They hold the loader and the notification centre only, never the library.
struct SyncWritingChoiceBindings {
    SyncBindings::Step<SyncWritingChoiceReview> reviewWritingChoice;
    SyncBindings::Step<void, SyncWritingChoiceReview, SyncWritingChoice> chooseWriting;
    SyncBindings::Step<std::optional<QUuid>> heldWritingChoice;
};

SyncWritingChoiceBindings makeSyncWritingChoiceBindings(
    WritingStoreLoader loader, QPointer<NotificationCenter> notifications);

// The loader's store; LibraryError::unavailable when it gives none.
WritingPreferenceStore requireWritingStore(const WritingStoreLoader& loader);

} // namespace cantomelle
