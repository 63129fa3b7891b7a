#pragma once

#include "sync/client/SyncBindings.h"
#include "sync/client/SyncWritingChoiceBindings.h"

#include <QPointer>

namespace cantomelle {

class LibraryStore;
class NotificationCenter;

// The bindings over `store`, held weakly (once it is gone every closure that needs it is
// refused as unavailable), with the writing-store loader and where writing changes are
// posted. Preferences are neither staged nor applied here: both closures do nothing and give
// 0, for the caller to replace.
SyncBindings makeSyncBindings(
    QPointer<LibraryStore> store, WritingStoreLoader loader, QPointer<NotificationCenter> notifications);

} // namespace cantomelle
