// The OpenAI key's store over the scripted keyring and over a private gnome-keyring, so that
// what the fake shows holds for the desktop's keyring. Runs inside scripts/secret-session.
#include "SecretWorlds.h"

#include "dictation/backup/SpeechBackupKeyStore.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/SecretScan.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kService = QStringLiteral("org.cantomelle.speech-backup.contract");
const QString kKey = QStringLiteral("sk-planted_contract_key_0123456789");

// Each test body runs once per World, so an expectation added here has to hold for the fake and
// for the real keyring alike. Inside a typed test the fixture's members belong to a dependent base
// class, which is why the bodies reach them through `this->`.
template <class World> class SpeechBackupKeyContract : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + world.missing());
    }

    // Built before the world and the key store and destroyed after them, as members follow their
    // declaration order, so it is in place for their whole life.
    CapturedLog log;
    World world;
    // Takes the store that the world owns, so it has to stay below `world`.
    SpeechBackupKeyStore keys { world.store(), kService };
};

using Worlds = ::testing::Types<FakeSecretWorld, LibsecretWorld>;
TYPED_TEST_SUITE(SpeechBackupKeyContract, Worlds);

TYPED_TEST(SpeechBackupKeyContract, ASavedKeyIsOneItemThatASecondStoreFinds)
{
    SpeechBackupKeyStore& keys = this->keys;
    // Saves the key with blanks around it and then the bare key. Both must land on the same item,
    // so the count stays 1: the second save replaces and does not add.
    EXPECT_TRUE(test::waitFor(keys.saveKey(QStringLiteral(" ") + kKey + QStringLiteral("\n"))));
    EXPECT_TRUE(test::waitFor(keys.saveKey(kKey)));
    EXPECT_EQ(this->world.itemCount(kService, SpeechBackupKeyStore::account), 1u);

    const std::unique_ptr<SecretStore> another = this->world.another();
    SpeechBackupKeyStore fresh(*another, kService);
    // What a store knows of a saved key is its own memory. A new one says no until a refresh has
    // asked the keyring.
    EXPECT_FALSE(fresh.hasSavedKey());
    test::waitFor(fresh.refresh());
    EXPECT_TRUE(fresh.hasSavedKey());
    EXPECT_EQ(test::waitFor(fresh.savedKey()), kKey);

    EXPECT_TRUE(test::waitFor(keys.removeKey()));
    EXPECT_EQ(this->world.itemCount(kService, SpeechBackupKeyStore::account), 0u);
    // The key was removed through `keys`, and `fresh` still remembers one. Its lookup that finds
    // nothing is what turns its answer to false.
    EXPECT_EQ(test::waitFor(fresh.savedKey()), std::nullopt);
    EXPECT_FALSE(fresh.hasSavedKey());
    // Scans last, so that the traces of saving, looking up and removing are all covered.
    EXPECT_EQ(placesHolding({ kKey.toUtf8() }, this->world.home(), this->log.messages()), QStringList());
}

TYPED_TEST(SpeechBackupKeyContract, AKeyringThatDoesNotAnswerEndsTheCallAtItsLimit)
{
    SpeechBackupKeyStore& keys = this->keys;
    ASSERT_TRUE(test::waitFor(keys.saveKey(kKey)));
    this->world.stall();
    // The outer optional says whether the call has ended, the inner one whether it gave a key. A
    // plain optional could not tell a call still waiting from one that found nothing.
    std::optional<std::optional<QString>> found;
    QCoro::Task<void> reading = awaitInto(keys.savedKey(), found);
    // Lets the lookup reach its wait before the manual clock jumps by the whole limit.
    runUntilIdle();
    this->clock.advance(SpeechBackupKeyStore::callLimit);
    EXPECT_TRUE(processEventsUntil([&] { return found.has_value(); }));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, std::nullopt);
    EXPECT_TRUE(keys.hasSavedKey()) << "an unanswered lookup tells nothing";
    this->world.resume();
}

} // namespace
