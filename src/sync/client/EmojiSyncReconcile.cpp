/*
 * Brings an account's remote emoji value into the local settings. It compares the remote value
 * with the baseline saved for that account, merges only after a change, and then saves the remote
 * value as the new baseline. The step at the end wraps this as a count for the sync bindings.
 */
#include "sync/client/EmojiSyncReconcile.h"

#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "sync/client/SyncClient.h"
#include "sync/links/EmojiSync.h"

namespace cantomelle {

QCoro::Task<bool> reconcileEmojiSync(
    std::shared_ptr<SyncClient> client, UserDefaults& defaults, NotificationCenter& notifications, CancelToken caller)
{
    const QUuid accountID = client->accountID();
    const std::optional<SyncValue> baseline = readEmojiBaseline(accountID, defaults);
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    auto reading = client->store()->read([fence, caller](const SyncDeviceState& state) {
        return fence->run(caller, [&] { return remoteEmojiValue(state); });
    });
    const std::optional<SyncValue> remote = co_await std::move(reading);
    // With no remote value, or one equal to the baseline, nothing is written, not even the
    // baseline.
    if (!remote || (baseline && *baseline == *remote))
        co_return false;
    const SyncValue local = readLocalEmojiValue(defaults);
    const SyncValue result = reconciledEmojiValue(local, baseline, *remote);
    // Settings are written and observers told only if the merge changed something and is an emoji
    // value.
    if (!(result == local) && result.kind() == SyncValue::Kind::emoji) {
        writeLocalEmojiValue(result, defaults);
        notifications.post(Notifications::socialEmojisChanged);
    }
    // The baseline is what the cloud holds, not the merge: a merge that differs stays local
    // until the record changes again.
    writeEmojiBaseline(*remote, accountID, defaults);
    co_return true;
}

namespace {

// The arguments are pointers and values because the coroutine keeps them in its frame across
// suspensions.
QCoro::Task<int> reconciledCount(
    std::shared_ptr<SyncClient> client, UserDefaults* defaults, NotificationCenter* notifications, CancelToken token)
{
    auto reconciling = reconcileEmojiSync(std::move(client), *defaults, *notifications, token);
    co_return (co_await std::move(reconciling)) ? 1 : 0;
}

} // namespace

SyncBindings::Step<int> emojiReconcileStep(UserDefaults& defaults, NotificationCenter& notifications)
{
    // The step holds bare pointers, so the settings and the notification center must outlive it
    // and the tasks it starts. The lambda is no coroutine itself: it passes its captures on as
    // arguments, so a running task does not depend on the lambda.
    return [defaults = &defaults, notifications = &notifications](std::shared_ptr<SyncClient> client,
               CancelToken token) { return reconciledCount(std::move(client), defaults, notifications, token); };
}

} // namespace cantomelle
