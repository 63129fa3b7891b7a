#pragma once

#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

class UserDefaults;

// This device's recent emoji and skin tones ("emoji.recents", "emoji.tones") as an emoji value:
// values of the wrong type read as empty, entries outside the limits are dropped, more than 48
// recents are cut to 48, and more than 512 tones read as none.
SyncValue readLocalEmojiValue(const UserDefaults& defaults);

// The last synced emoji value this device saw for the account; none when absent or unreadable.
std::optional<SyncValue> readEmojiBaseline(const QUuid& accountID, const UserDefaults& defaults);
// An encoding failure writes nothing.
void writeEmojiBaseline(const SyncValue& value, const QUuid& accountID, UserDefaults& defaults);
// Puts the value's first 48 recents and its tones under the two keys; nothing for another kind.
void writeLocalEmojiValue(const SyncValue& value, UserDefaults& defaults);

// The account's synced emoji value when the replica holds it active with nothing pending and no
// conflict. Throws SyncFailureError(disabled) while the preferences scope is off.
std::optional<SyncValue> remoteEmojiValue(const SyncDeviceState& state);

// What the local keys should hold: the remote value when only the cloud changed since the
// baseline, else both merged with this device's emoji first.
SyncValue reconciledEmojiValue(const SyncValue& local, const std::optional<SyncValue>& baseline, const SyncValue& remote);

} // namespace cantomelle
