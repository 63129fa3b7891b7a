/*
 * Tests how reconcileEmojiSync brings the cloud's emoji record into the local defaults with the
 * help of a remembered baseline. The fixture writes a value into the server model, runs sync
 * passes until the client has it, then reconciles and inspects the local value, the baseline, the
 * notifications and the changed keys. With no baseline the two values merge; with one, a change
 * made only in the cloud replaces the local value. Refused calls must leave all of it untouched.
 */
#include "sync/client/EmojiSyncReconcile.h"

#include "SyncClientFixture.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "sync/links/EmojiSync.h"

namespace cantomelle::synctest {
namespace {

// The account's emoji record on the server, pulled by a client with emoji sync on.
class EmojiSyncReconcile : public SyncClientTest {
protected:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // setup here would go on.
        if (IsSkipped())
            return;
        client = makeClient();
        test::waitFor(client->enableScope(SyncScope::preferences));
        notifications.observe(Notifications::socialEmojisChanged, &notifications, [this](const QVariantMap&) { ++posted; });
        QObject::connect(&defaults, &UserDefaults::changed, [this](const QString& key) { changedKeys.push_back(key); });
    }

    void putEmojiOnServer(const SyncValue& value)
    {
        const QUuid recordID = SyncValue::emojiRecordID(account);
        server.edit([&](test::SyncServerModel& model) {
            const auto found = model.records().find(recordID);
            // The base is read from the model so that the put is applied: 0 for the first one,
            // then the record's current revision. An older base would be a conflict and leave the
            // old value in place.
            const qint64 base = found == model.records().end() ? 0 : found->second.revision;
            model.mutate(SyncMutation { QUuid::createUuid(), account, recordID, SyncValue::Kind::emoji, base,
                SyncMutation::Put { value }, std::nullopt });
        });
        // A single pass may leave work over; only when the result is no longer moreWork can
        // reconcile count on the client having the record.
        while (test::waitFor(client->runPass(SyncScope::preferences)) == SyncPassResult::moreWork) { }
    }

    bool reconcile()
    {
        // Cleared first because setLocal itself changes keys, and only the effects of the
        // reconcile should count.
        changedKeys.clear();
        posted = 0;
        return test::waitFor(reconcileEmojiSync(client, defaults, notifications));
    }

    void setLocal(const SyncValue& value) { writeLocalEmojiValue(value, defaults); }
    SyncValue local() const { return readLocalEmojiValue(defaults); }
    std::optional<SyncValue> baseline() const { return readEmojiBaseline(account, defaults); }

    UserDefaults defaults { temp.path() + QStringLiteral("/defaults.json") };
    NotificationCenter notifications;
    int posted = 0;
    std::vector<QString> changedKeys;
};

TEST_F(EmojiSyncReconcile, WithoutASyncedRecordNothingIsWrittenNotEvenABaseline)
{
    setLocal(emoji({ QStringLiteral("😀") }));
    EXPECT_FALSE(reconcile());
    EXPECT_TRUE(changedKeys.empty());
    EXPECT_EQ(posted, 0);
}

TEST_F(EmojiSyncReconcile, TheFirstReconcileMergesAndRemembersTheCloudValue)
{
    const SyncValue remote = emoji({ QStringLiteral("C"), QStringLiteral("A") }, { { QStringLiteral("👍"), QStringLiteral("👍🏿") } });
    putEmojiOnServer(remote);
    setLocal(emoji({ QStringLiteral("B"), QStringLiteral("A") }, { { QStringLiteral("👍"), QStringLiteral("👍🏽") } }));

    EXPECT_TRUE(reconcile());
    // Local recents come first and the cloud's new ones follow, without repeats: [B, A] with [C,
    // A] gives [B, A, C]. For the same emoji, the local skin tone wins.
    EXPECT_EQ(local(), emoji({ QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C") },
                           { { QStringLiteral("👍"), QStringLiteral("👍🏽") } }));
    EXPECT_EQ(baseline(), remote) << "the baseline is the cloud's value, not the merge";
    EXPECT_EQ(posted, 1);

    // The merge stays local while the record stays as it was, even after a local change.
    setLocal(emoji({ QStringLiteral("Z") }));
    EXPECT_FALSE(reconcile());
    EXPECT_EQ(local(), emoji({ QStringLiteral("Z") }));
    EXPECT_EQ(posted, 0);
}

TEST_F(EmojiSyncReconcile, AChangeOnlyInTheCloudReplacesTheLocalValue)
{
    putEmojiOnServer(emoji({ QStringLiteral("A") }));
    setLocal(emoji({ QStringLiteral("A") }));
    // An assertion, since the second half needs the baseline [A] written here. The result is true
    // although the local value stays the same, so it does not signal a local change.
    ASSERT_TRUE(reconcile());
    EXPECT_EQ(posted, 0) << "the merge equals the local value: nothing rewritten";
    EXPECT_TRUE(std::none_of(changedKeys.begin(), changedKeys.end(),
        [](const QString& key) { return key.startsWith(QStringLiteral("emoji.recents")); }));

    const SyncValue changed = emoji({ QStringLiteral("C") });
    putEmojiOnServer(changed);
    EXPECT_TRUE(reconcile());
    // Baseline and local value are both [A], so only the cloud changed and [C] is taken whole; a
    // merge would have given [A, C].
    EXPECT_EQ(local(), changed) << "no merge with the old local value";
    EXPECT_EQ(baseline(), changed);
    EXPECT_EQ(posted, 1);
}

TEST_F(EmojiSyncReconcile, AnUnreadableBaselineCountsAsNone)
{
    putEmojiOnServer(emoji({ QStringLiteral("C") }));
    // A lone brace is not complete JSON. The key must be the one the reconcile reads, with the
    // account in upper case and without braces, or the bad data is never met.
    defaults.setData(QStringLiteral("emoji.syncBaseline.") + account.toString(QUuid::WithoutBraces).toUpper(), "{");
    setLocal(emoji({ QStringLiteral("B") }));
    EXPECT_TRUE(reconcile());
    // The merge shows that no baseline was used, and the next line that the unreadable one was
    // replaced by the cloud's value.
    EXPECT_EQ(local(), emoji({ QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_EQ(baseline(), emoji({ QStringLiteral("C") }));
}

TEST_F(EmojiSyncReconcile, RefusalsWriteNothing)
{
    putEmojiOnServer(emoji({ QStringLiteral("C") }));
    setLocal(emoji({ QStringLiteral("B") }));
    // Cleared by hand because this test bypasses the reconcile helper to get at the failure.
    changedKeys.clear();
    test::waitFor(client->disableScope(SyncScope::preferences));
    EXPECT_EQ(failureOf(reconcileEmojiSync(client, defaults, notifications)), "SyncFailure.disabled");

    client->lease()->revoke();
    // The scope is still off, so the different failure shows that the session is checked before
    // the scope.
    EXPECT_EQ(failureOf(reconcileEmojiSync(client, defaults, notifications)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(changedKeys.empty());
    EXPECT_EQ(local(), emoji({ QStringLiteral("B") }));
    EXPECT_FALSE(baseline());
}

} // namespace
} // namespace cantomelle::synctest
