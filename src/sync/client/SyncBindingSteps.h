#pragma once

#include "runtime/CancelToken.h"
#include "store/LibraryData.h"
#include "sync/client/SyncWritingChoiceBindings.h"
#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncRemoteAdoption.h"
#include "sync/links/SyncLocalReview.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace cantomelle {

class LibraryStore;
class NotificationCenter;
class SyncClient;
struct SyncHistoryDecisionBindings;

// What the closures of the bindings share: the store held weakly, the writing-store loader,
// and where the writing change is posted. Never the client, a state or a cache.
struct SyncBindingContext {
    QPointer<LibraryStore> store;
    WritingStoreLoader loader;
    QPointer<NotificationCenter> notifications;
    // The dictation side of the decisions.
    std::shared_ptr<const SyncHistoryDecisionBindings> history;

    // The store; LibraryStoreError(unavailable) once it is gone.
    LibraryStore& requireStore() const;
    void postWritingChanged() const;
};

// The library as its file holds it, learned spellings included, read in the store's turn;
// unavailable while the spellings cannot be read.
QCoro::Task<LibraryData> librarySnapshot(QPointer<LibraryStore> store);

// This device's writing style measured by `review` under the writing lock, on a worker.
using WritingReview = std::function<SyncLocalReview(const WritingPreferenceState&)>;
QCoro::Task<SyncLocalReview> writingLocalReview(WritingStoreLoader loader, WritingReview review, CancelToken token);

// This device's side of one library-scope record: the writing style under the writing lock,
// any other kind against a fresh library snapshot. Both computed on a worker.
QCoro::Task<SyncLocalReview> libraryRecordReview(
    SyncBindingContext context, SyncDeviceState state, SyncRecord record, QUuid accountID, CancelToken token);

// The side a conflict review of a library-scope record shows, as libraryRecordReview, with
// whether it is an item typed again in place of the record this device removed.
struct LibraryConflictSide {
    SyncLocalReview local;
    bool retyped = false;
};
QCoro::Task<LibraryConflictSide> libraryConflictSide(
    SyncBindingContext context, SyncDeviceState state, SyncRecord record, QUuid accountID, CancelToken token);

// Carries one recorded adoption into the local data and completes it in the device state:
// the writing style into writing.json, a dictation through the history side, any other kind
// into the library inside one fenced state update.
QCoro::Task<void> applyAdoptedRecord(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token);

} // namespace cantomelle
