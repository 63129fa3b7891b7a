/*
 * Moves the recent emoji and skin tones between the user defaults and the synced record. A sync
 * pass has three inputs: the local value, the baseline last stored for the account and the remote
 * value from the replica. reconciledEmojiValue turns them into the value the local keys should
 * hold. Stored defaults are treated as untrusted input and filtered on reading, so damaged entries
 * do not enter a merge.
 */
#include "sync/links/EmojiSync.h"

#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/UserDefaults.h"
#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

const QString kRecentsKey = QStringLiteral("emoji.recents");
const QString kTonesKey = QStringLiteral("emoji.tones");
constexpr std::size_t kMostRecents = 48;
constexpr std::size_t kMostTones = 512;

QString baselineKey(const QUuid& accountID)
{
    // The account is part of the key, so each account has its own baseline and switching accounts
    // does not compare against another one's value.
    return QStringLiteral("emoji.syncBaseline.") + accountID.toString(QUuid::WithoutBraces).toUpper();
}

bool scalarsWithin(const QString& text, qsizetype most)
{
    // Counts Unicode code points, not UTF-16 units: a thumbs-up with a skin tone is 4 units but 2
    // scalars. An empty text fails the lower bound.
    const qsizetype scalars = text.toUcs4().size();
    return scalars >= 1 && scalars <= most;
}

std::vector<QString> localRecents(const UserDefaults& defaults)
{
    const DefaultsValue<Json> stored = defaults.array(kRecentsKey);
    if (!stored.value)
        return {};
    std::vector<QString> recents;
    for (const Json& item : *stored.value) {
        // One item that is not a string discards the whole list, while a string of the wrong
        // length is only left out.
        if (!item.is_string())
            return {};
        QString recent = toQString(item.get<std::string>());
        if (scalarsWithin(recent, 32))
            recents.push_back(std::move(recent));
    }
    // The cut comes after the filter: of 60 entries with 5 too long, 55 remain and the first 48
    // are kept.
    if (recents.size() > kMostRecents)
        recents.resize(kMostRecents);
    return recents;
}

std::map<QString, QString> localTones(const UserDefaults& defaults)
{
    const DefaultsValue<Json> stored = defaults.dictionary(kTonesKey);
    if (!stored.value)
        return {};
    std::map<QString, QString> tones;
    for (const auto& [key, tone] : stored.value->items()) {
        if (!tone.is_string())
            return {};
        QString name = toQString(key);
        QString variant = toQString(tone.get<std::string>());
        if (scalarsWithin(name, 64) && scalarsWithin(variant, 32))
            tones.emplace(std::move(name), std::move(variant));
    }
    // Too many to trust: none rather than an arbitrary cut.
    if (tones.size() > kMostTones)
        return {};
    return tones;
}

} // namespace

SyncValue readLocalEmojiValue(const UserDefaults& defaults)
{
    return SyncValue(SyncValue::Emoji { localRecents(defaults), localTones(defaults) });
}

std::optional<SyncValue> readEmojiBaseline(const QUuid& accountID, const UserDefaults& defaults)
{
    const DefaultsValue<QByteArray> stored = defaults.data(baselineKey(accountID));
    if (!stored.value)
        return std::nullopt;
    auto document = JsonDocument::parse(*stored.value);
    if (!document)
        return std::nullopt;
    // Text that is valid JSON but not a sync value counts as no baseline. reconciledEmojiValue
    // then merges, so local emoji are not simply replaced by the remote value.
    try {
        return SyncValue::fromJson(document->root());
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

void writeEmojiBaseline(const SyncValue& value, const QUuid& accountID, UserDefaults& defaults)
{
    auto bytes = JsonWriter::write(value.toJson());
    if (bytes)
        defaults.setData(baselineKey(accountID), *bytes);
}

void writeLocalEmojiValue(const SyncValue& value, UserDefaults& defaults)
{
    // Checked before anything is written, so a value of another kind leaves both keys as they
    // were.
    const auto* emoji = std::get_if<SyncValue::Emoji>(&value.payload());
    if (!emoji)
        return;
    Json recents = Json::array();
    for (std::size_t i = 0; i < std::min(emoji->recents.size(), kMostRecents); ++i)
        recents.push_back(emoji->recents[i].toStdString());
    Json tones = Json::object();
    for (const auto& [name, variant] : emoji->tones)
        tones[name.toStdString()] = variant.toStdString();
    defaults.setArray(kRecentsKey, recents);
    defaults.setDictionary(kTonesKey, tones);
}

std::optional<SyncValue> remoteEmojiValue(const SyncDeviceState& state)
{
    if (!state.enabledScopes.contains(SyncScope::preferences))
        fail(SyncFailure::disabled);
    const QUuid recordID = SyncValue::emojiRecordID(state.accountID());
    const SyncReplica& replica = state.replica;
    // With a change still pending or a conflict open, the replica's record is not settled, and
    // taking it could overwrite what is still being decided.
    if (replica.pending.contains(recordID) || replica.conflicts.contains(recordID))
        return std::nullopt;
    const auto found = replica.records.find(recordID);
    if (found == replica.records.end() || !found->second.isActive())
        return std::nullopt;
    const SyncValue* value = found->second.value();
    if (!value || value->kind() != SyncValue::Kind::emoji)
        return std::nullopt;
    return *value;
}

SyncValue reconciledEmojiValue(const SyncValue& local, const std::optional<SyncValue>& baseline, const SyncValue& remote)
{
    // Local equal to the baseline means nothing changed here since the last sync, so remote can
    // replace it, including its removals. A merge would bring back emoji that were removed
    // elsewhere.
    if (baseline && local == *baseline)
        return remote;
    // Reached when local changed or no baseline exists. If the two cannot be merged, the remote
    // value wins.
    std::optional<SyncValue> merged = SyncValue::mergeEmoji(local, remote);
    return merged ? std::move(*merged) : remote;
}

} // namespace cantomelle
