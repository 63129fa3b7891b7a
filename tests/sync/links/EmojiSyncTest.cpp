/*
 * Covers how emoji recents and skin tones move between the local defaults, a per-account baseline
 * and the synced record. Local values are read and written under limits, the baseline remembers an
 * earlier value for one account, and remoteEmojiValue yields the record's value only when nothing
 * about it is unsettled. reconciledEmojiValue then takes local, baseline and remote and decides
 * between replacing and merging. The tests feed each step separately, using a defaults file in a
 * temporary folder where storage is needed.
 */
#include "sync/links/EmojiSync.h"

#include "SyncFixtures.h"
#include "runtime/UserDefaults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle::synctest {
namespace {

const QUuid kEmojiAccount = uuid(7);

class EmojiSyncValues : public ::testing::Test {
protected:
    test::TemporaryFolder temp;
    // Members are built in the order they are declared, so temp has to stay above this one, whose
    // path is taken from it.
    UserDefaults defaults { temp.path() + QStringLiteral("/defaults.json") };

    static Json strings(const std::vector<std::string>& items)
    {
        Json array = Json::array();
        for (const std::string& item : items)
            array.push_back(item);
        return array;
    }
};

// std::get throws if the value is of another kind, so a wrong kind fails the test and does not
// read as an empty list.
std::vector<QString> recentsOf(const SyncValue& value)
{
    return std::get<SyncValue::Emoji>(value.payload()).recents;
}

std::size_t toneCount(const SyncValue& value)
{
    return std::get<SyncValue::Emoji>(value.payload()).tones.size();
}

QString repeated(const QString& text, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(EmojiSyncValues, ReadsTheLocalKeysWithinTheirLimits)
{
    // A flag is two scalars in four UTF-16 units: limits count scalars.
    const QString flag = QStringLiteral("🇫🇷");
    // Sixteen flags are 32 scalars but 64 UTF-16 units, and they are kept; one more letter makes
    // 33 scalars and the entry is dropped. The empty entry goes too, while its neighbours stay.
    Json recents = strings({ "😀", "", repeated(flag, 16).toStdString(), repeated(flag, 16).toStdString() + "x" });
    defaults.setArray(QStringLiteral("emoji.recents"), recents);
    // One tone fails by a key of 65 letters and one by an empty value. Each is dropped alone and
    // the valid pair remains.
    defaults.setDictionary(QStringLiteral("emoji.tones"),
        Json { { "👍", "👍🏽" }, { repeated(QStringLiteral("a"), 65).toStdString(), "x" }, { "✋", "" } });
    EXPECT_EQ(readLocalEmojiValue(defaults),
        emoji({ QStringLiteral("😀"), repeated(flag, 16) }, { { QStringLiteral("👍"), QStringLiteral("👍🏽") } }));
}

TEST_F(EmojiSyncValues, WrongTypesAndTooManyTonesReadAsEmpty)
{
    // Unlike an entry that is too long, an entry of the wrong type discards the whole list,
    // including the valid one before it.
    defaults.setArray(QStringLiteral("emoji.recents"), Json::array({ "😀", 3 }));
    Json tones = Json::object();
    // With 513 tones the dictionary reads as empty; it is not cut down to its first 512. Removing
    // one entry below brings all the others back.
    for (int i = 0; i < 513; ++i)
        tones[std::to_string(i)] = "t";
    defaults.setDictionary(QStringLiteral("emoji.tones"), tones);
    EXPECT_EQ(readLocalEmojiValue(defaults), emoji({}));

    tones.erase("0");
    defaults.setDictionary(QStringLiteral("emoji.tones"), tones);
    EXPECT_EQ(toneCount(readLocalEmojiValue(defaults)), 512u) << "512 is still within the limit";

    // Both keys are wrong in another way: a tone that is a number, and recents stored as a string
    // where an array is expected.
    defaults.setDictionary(QStringLiteral("emoji.tones"), Json { { "👍", 1 } });
    defaults.setString(QStringLiteral("emoji.recents"), QStringLiteral("😀"));
    EXPECT_EQ(readLocalEmojiValue(defaults), emoji({}));
}

TEST_F(EmojiSyncValues, KeepsAtMost48RecentsBothWays)
{
    std::vector<QString> many;
    for (int i = 0; i < 50; ++i)
        many.push_back(QString::number(i));
    // Writing 50 entries leaves the first 48, in their order, so the ones at the end of the list
    // are lost.
    writeLocalEmojiValue(emoji(many), defaults);
    EXPECT_EQ(recentsOf(readLocalEmojiValue(defaults)), std::vector<QString>(many.begin(), many.begin() + 48));

    // Setting the array directly goes round the limit applied on writing, so this checks the
    // reader's own limit. All 60 entries are equal and 48 remain, so reading does not fold
    // duplicates.
    defaults.setArray(QStringLiteral("emoji.recents"), strings(std::vector<std::string>(60, "😀")));
    EXPECT_EQ(recentsOf(readLocalEmojiValue(defaults)).size(), 48u);
}

TEST_F(EmojiSyncValues, TheBaselineIsPerAccountAndAnUnreadableOneIsNone)
{
    EXPECT_FALSE(readEmojiBaseline(kEmojiAccount, defaults));
    writeEmojiBaseline(emoji({ QStringLiteral("😀") }), kEmojiAccount, defaults);
    EXPECT_EQ(readEmojiBaseline(kEmojiAccount, defaults), emoji({ QStringLiteral("😀") }));
    EXPECT_FALSE(readEmojiBaseline(uuid(8), defaults));
    // The key is spelled out so that a change of its format is noticed: baselines already stored
    // under the old key would no longer be found.
    EXPECT_TRUE(defaults.contains(QStringLiteral("emoji.syncBaseline.00000000-0000-4000-8000-000000000007")));

    // The first sample is not JSON at all; the second parses but holds a number where the list of
    // recents belongs. Both must read as no baseline and must not throw.
    for (const QByteArray& damaged : { QByteArray("not json"), QByteArray("{\"emoji\":{\"recents\":3}}") }) {
        defaults.setData(QStringLiteral("emoji.syncBaseline.00000000-0000-4000-8000-000000000007"), damaged);
        EXPECT_FALSE(readEmojiBaseline(kEmojiAccount, defaults)) << damaged.toStdString();
    }
}

TEST(EmojiSyncRemote, OnlyASettledActiveRecordCounts)
{
    const QUuid recordID = SyncValue::emojiRecordID(kEmojiAccount);
    const SyncValue value = emoji({ QStringLiteral("😀") });
    // Builds a fresh state with the scope enabled and an active record at revision 2, then lets
    // the caller alter it. The change runs last so that it can overwrite or remove what was set
    // up.
    const auto stateWith = [&](std::function<void(SyncDeviceState&)> change) {
        SyncDeviceState state = SyncDeviceState::init(kEmojiAccount);
        state.enabledScopes = { SyncScope::preferences };
        SyncRecord record { recordID, SyncValue::Kind::emoji, 2, SyncRecord::Active { value } };
        state.replica.records.insert_or_assign(recordID, record);
        change(state);
        return state;
    };
    // Targets the same record as the state. It is placed once in pending and once in conflicts,
    // showing that either one alone is enough to withhold the remote value.
    const SyncMutation mutation { uuid(50), kEmojiAccount, recordID, SyncValue::Kind::emoji, 2,
        SyncMutation::Put { emoji({}) }, std::nullopt };

    EXPECT_EQ(remoteEmojiValue(stateWith([](SyncDeviceState&) { })), value);
    EXPECT_FALSE(remoteEmojiValue(stateWith([&](SyncDeviceState& s) { s.replica.records.clear(); })));
    EXPECT_FALSE(remoteEmojiValue(stateWith([&](SyncDeviceState& s) {
        // A deleted record still carries its last value, which must not be taken for a current
        // one.
        s.replica.records.insert_or_assign(recordID, SyncRecord { recordID, SyncValue::Kind::emoji, 3, SyncRecord::Deleted { value, 5 } });
    })));
    EXPECT_FALSE(remoteEmojiValue(stateWith([&](SyncDeviceState& s) { s.replica.pending.insert_or_assign(recordID, mutation); })));
    EXPECT_FALSE(remoteEmojiValue(stateWith([&](SyncDeviceState& s) { s.replica.conflicts.insert_or_assign(recordID, mutation); })));
    // A disabled scope is an error and not an empty result, so a caller can tell sync being off
    // from there being no value.
    EXPECT_EQ(syncFailureOf([&] { remoteEmojiValue(stateWith([](SyncDeviceState& s) { s.enabledScopes.clear(); })); }),
        SyncFailure::disabled);
}

TEST(EmojiSyncMerge, OnlyACloudChangeReplacesOtherwiseBothAreKept)
{
    const SyncValue base = emoji({ QStringLiteral("A") });
    const SyncValue local = emoji({ QStringLiteral("B"), QStringLiteral("A") }, { { QStringLiteral("k"), QStringLiteral("local") } });
    const SyncValue remote = emoji({ QStringLiteral("C"), QStringLiteral("A") }, { { QStringLiteral("k"), QStringLiteral("remote") } });
    // The local value equals the baseline, so nothing local can be lost and the remote value is
    // taken whole, tones included.
    EXPECT_EQ(reconciledEmojiValue(base, base, remote), remote) << "only the cloud changed";
    // Local recents come first in their order, then the remote ones not yet listed: B, A and then
    // C, with A not repeated. Both sides have a tone for k, and the local one wins.
    const SyncValue merged = emoji(
        { QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C") }, { { QStringLiteral("k"), QStringLiteral("local") } });
    EXPECT_EQ(reconciledEmojiValue(local, base, remote), merged) << "both changed";
    // Without a baseline there is no telling which side changed, so the two are merged as if both
    // had.
    EXPECT_EQ(reconciledEmojiValue(local, std::nullopt, remote), merged) << "no baseline yet";
}

} // namespace
} // namespace cantomelle::synctest
