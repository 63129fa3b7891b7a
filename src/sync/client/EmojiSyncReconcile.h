#pragma once

#include "runtime/CancelToken.h"
#include "sync/client/SyncBindings.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

class NotificationCenter;
class SyncClient;
class UserDefaults;

// Brings this device's recent emoji and skin tones in line with the account's synced emoji
// record, keeping a change made on either side. True when a synced value was reconciled,
// false when there was nothing to do. Throws what reading the state or the fence refuses,
// and SyncFailureError(disabled) while emoji sync is off; then nothing is written. The
// defaults and the notification centre outlive the call.
QCoro::Task<bool> reconcileEmojiSync(std::shared_ptr<SyncClient> client, UserDefaults& defaults,
    NotificationCenter& notifications, CancelToken caller = {});

// The bindings' `applyPreferences`: the reconcile above, counted as one change when it
// reconciled a synced value. The defaults and the centre outlive the closure.
SyncBindings::Step<int> emojiReconcileStep(UserDefaults& defaults, NotificationCenter& notifications);

} // namespace cantomelle
