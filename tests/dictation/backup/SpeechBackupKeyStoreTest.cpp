/*
 * Drives the key store over a fake keyring, from the check of a pasted text to what the store
 * believes when the keyring refuses or stalls. Tests write either through the key store or
 * straight into the fake, and the second way sets up items the key store has not seen or would not
 * accept. Two things are told apart throughout: the key a lookup gives now, and the remembered
 * answer of hasSavedKey(), which changes only when the keyring has really answered. Time is a
 * manual clock, so the call limit is reached by advancing it.
 */
#include "dictation/backup/SpeechBackupKeyStore.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/platform/FakeSecretStore.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kService = QStringLiteral("org.cantomelle.speech-backup.test");
const QString kKey = QStringLiteral("sk-proj-0123456789abcdefXYZ_-");

TEST(SpeechBackupKeyForm, TrimsAndChecksTheKey)
{
    struct Case {
        QString text;
        std::optional<QString> key;
    };
    // The prefix and 16 letters make 19 characters, one fewer than the shortest key accepted. The
    // next case adds one letter and passes at 20.
    const QString nineteen = QStringLiteral("sk-") + QString(16, u'a');
    // The length limits are tested on both sides: 3 + 297 = 300 characters pass and 3 + 298 = 301
    // do not. The refused texts further down are all long enough, so each fails for its characters
    // or its prefix and not for its length.
    const Case cases[] = {
        { QStringLiteral("  ") + kKey + QStringLiteral("\n"), kKey },
        { nineteen, std::nullopt },
        { nineteen + QStringLiteral("a"), nineteen + QStringLiteral("a") },
        { QStringLiteral("sk-") + QString(297, u'a'), QStringLiteral("sk-") + QString(297, u'a') },
        { QStringLiteral("sk-") + QString(298, u'a'), std::nullopt },
        { QStringLiteral("sk-with.a.full.stop.0123"), std::nullopt },
        { QStringLiteral("pk-0123456789abcdefghij"), std::nullopt },
        { QStringLiteral("SK-0123456789abcdefghij"), std::nullopt },
        { QStringLiteral("sk-0123456789 abcdefghij"), std::nullopt },
        { QStringLiteral("sk-0123456789abcdéfghij"), std::nullopt },
    };
    // The text is printed with a failure because the loop gives no other sign of which case
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(SpeechBackupKeyStore::validatedKey(c.text), c.key) << c.text.toStdString();
}

class KeyStoreTest : public ManualClockTest {
protected:
    // Declared before the key store, which works on it by reference, and so destroyed after it.
    FakeSecretStore secrets;
    SpeechBackupKeyStore keys { secrets, kService };
    // The same service and account that the key store uses, for tests that go to the keyring
    // directly.
    SecretItem item { kService, SpeechBackupKeyStore::account };
};

TEST_F(KeyStoreTest, SavesTheTrimmedKeyUnderItsItemAndLabel)
{
    EXPECT_FALSE(keys.hasSavedKey());
    EXPECT_TRUE(test::waitFor(keys.saveKey(QStringLiteral("  ") + kKey + QStringLiteral("\n"))));
    EXPECT_TRUE(keys.hasSavedKey());
    // The account is written out here and not taken from the constant. Renaming it would leave
    // keys that people have already saved unfound, and this line then fails.
    const auto& kept = secrets.items().at({ kService, QStringLiteral("openai") });
    EXPECT_EQ(kept.secret, kKey.toUtf8());
    EXPECT_EQ(kept.label, QStringLiteral("Cantomelle speech backup (OpenAI)"));
    EXPECT_EQ(test::waitFor(keys.savedKey()), kKey);

    // A text that fails the check must be refused before it replaces the item, so the earlier key
    // is still there to be read.
    EXPECT_FALSE(test::waitFor(keys.saveKey(QStringLiteral("not a key"))));
    EXPECT_EQ(test::waitFor(keys.savedKey()), kKey) << "a refused text keeps the key";
}

TEST_F(KeyStoreTest, AKeptItemOfABadFormCountsAsSavedButGivesNoKey)
{
    // Written past the key store, because saveKey() would refuse these 8 characters.
    ASSERT_TRUE(test::waitFor(secrets.store(item, QString(), "sk-short", Seconds(1))));
    EXPECT_EQ(test::waitFor(keys.savedKey()), std::nullopt);
    // An item exists, so it counts as saved, although the same lookup gave no key that could be
    // used.
    EXPECT_TRUE(keys.hasSavedKey());
}

TEST_F(KeyStoreTest, ALaunchRefreshFindsTheKeptKey)
{
    ASSERT_TRUE(test::waitFor(secrets.store(item, QString(), kKey.toUtf8(), Seconds(1))));
    EXPECT_FALSE(keys.hasSavedKey()) << "nothing asked yet";
    test::waitFor(keys.refresh());
    EXPECT_TRUE(keys.hasSavedKey());
    // Removed behind the key store's back. Only the second refresh can tell it, so the refresh
    // must be able to clear the answer as well as set it.
    ASSERT_TRUE(test::waitFor(secrets.remove(item, Seconds(1))));
    test::waitFor(keys.refresh());
    EXPECT_FALSE(keys.hasSavedKey());
}

TEST_F(KeyStoreTest, ARefusingKeyringKeepsTheKeyAndWhatIsKnownOfIt)
{
    ASSERT_TRUE(test::waitFor(keys.saveKey(kKey)));
    secrets.failWith(SecretStoreError::locked());
    // This text has a valid form, so the false comes from the locked keyring and not from the
    // check of the key.
    EXPECT_FALSE(test::waitFor(keys.saveKey(QStringLiteral("sk-another0123456789abc"))));
    EXPECT_FALSE(test::waitFor(keys.removeKey()));
    EXPECT_TRUE(keys.hasSavedKey()) << "a refused removal is no removal";
    // A lookup that fails and one that finds nothing both give no key, but only the second may
    // clear the remembered answer.
    EXPECT_EQ(test::waitFor(keys.savedKey()), std::nullopt);
    EXPECT_TRUE(keys.hasSavedKey()) << "a failed lookup tells nothing";
    secrets.failWith(std::nullopt);
    EXPECT_EQ(test::waitFor(keys.savedKey()), kKey);
    EXPECT_TRUE(test::waitFor(keys.removeKey()));
    EXPECT_FALSE(keys.hasSavedKey());
    EXPECT_EQ(secrets.count(kService), 0u);
}

TEST_F(KeyStoreTest, AStalledKeyringEndsAtTheCallLimit)
{
    secrets.hold();
    std::optional<bool> saved;
    QCoro::Task<void> saving = awaitInto(keys.saveKey(kKey), saved);
    runUntilIdle();
    // One millisecond short of the limit the call must still be waiting. The next advance adds
    // that millisecond and ends it, which pins the limit from both sides.
    clock.advance(SpeechBackupKeyStore::callLimit - Seconds(0.001));
    EXPECT_FALSE(saved);
    clock.advance(Seconds(0.001));
    runUntilIdle();
    // The optional now holds false. An empty one would mean that the call never ended.
    EXPECT_EQ(saved, false);
    EXPECT_FALSE(keys.hasSavedKey());
    // Lets the held request finish while the fake, the key store and the task still exist.
    secrets.release();
    runUntilIdle();
}

} // namespace
