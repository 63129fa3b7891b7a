/*
 * Holds the rules that a secret store must keep and runs them against both the in-memory fake and
 * a real keyring through libsecret. Each test reaches the store through its world, which also
 * counts items, opens a second store and stalls the service. The fixture's helpers wait for the
 * asynchronous calls, so that most tests read as plain sequences. Time comes from a manual clock,
 * which the time limit test moves by hand.
 */
#include "SecretWorlds.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/SecretScan.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

constexpr Seconds kLimit { 10.0 };
const QString kService = QStringLiteral("org.cantomelle.contract");
// A second service, so that removing all of one can be seen to spare the other.
const QString kOtherService = QStringLiteral("org.cantomelle.contract-other");

template <class World> class SecretStoreContract : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // A world that cannot run here gives its reason, and an empty reason lets the test go on.
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + world.missing());
    }

    SecretStore::Done store(const QString& service, const QString& account, const QByteArray& secret)
    {
        return test::waitFor(
            world.store().store({ service, account }, QStringLiteral("Cantomelle test"), secret, kLimit));
    }

    // An empty result without an error means that there is no such item. An error also returns
    // nothing but records a failure first, so a test that expects nothing cannot pass because of
    // it.
    std::optional<QByteArray> lookup(SecretStore& from, const QString& service, const QString& account)
    {
        SecretStore::Found found = test::waitFor(from.lookup({ service, account }, kLimit));
        EXPECT_TRUE(found.ok()) << found.error().sentence.toStdString();
        return found.ok() ? *found : std::nullopt;
    }

    std::optional<QByteArray> lookup(const QString& service, const QString& account)
    {
        return lookup(world.store(), service, account);
    }

    // Each test gets a new fixture, so the fake starts empty. The real keyring lives outside it
    // and can still hold items of earlier tests, so tests store what they check, or use an account
    // that none stores.
    World world;
};

using Worlds = ::testing::Types<FakeSecretWorld, LibsecretWorld>;
TYPED_TEST_SUITE(SecretStoreContract, Worlds);

TYPED_TEST(SecretStoreContract, StoringAgainReplacesTheItem)
{
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "first").ok());
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "second").ok());
    EXPECT_EQ(this->lookup(kService, QStringLiteral("a")), QByteArray("second"));
    // The lookup alone could not tell a replaced item from a second one beside it, so the items
    // are counted too.
    EXPECT_EQ(this->world.itemCount(kService, QStringLiteral("a")), 1u);
}

TYPED_TEST(SecretStoreContract, RemovingAMissingItemSucceeds)
{
    // No test stores the account "none", so it is missing in a keyring shared between tests as
    // well.
    const SecretStore::Done removed
        = test::waitFor(this->world.store().remove({ kService, QStringLiteral("none") }, kLimit));
    EXPECT_TRUE(removed.ok()) << removed.error().sentence.toStdString();
    EXPECT_EQ(this->lookup(kService, QStringLiteral("none")), std::nullopt);
}

TYPED_TEST(SecretStoreContract, RemovingOneLeavesTheOthers)
{
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "one").ok());
    ASSERT_TRUE(this->store(kService, QStringLiteral("b"), "two").ok());
    ASSERT_TRUE(test::waitFor(this->world.store().remove({ kService, QStringLiteral("a") }, kLimit)).ok());
    EXPECT_EQ(this->lookup(kService, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(this->lookup(kService, QStringLiteral("b")), QByteArray("two"));
}

TYPED_TEST(SecretStoreContract, RemovingAllSparesOtherServices)
{
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "one").ok());
    ASSERT_TRUE(this->store(kService, QStringLiteral("b"), "two").ok());
    ASSERT_TRUE(this->store(kOtherService, QStringLiteral("a"), "kept").ok());
    ASSERT_TRUE(test::waitFor(this->world.store().removeAll(kService, kLimit)).ok());
    EXPECT_EQ(this->lookup(kService, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(this->lookup(kService, QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(this->lookup(kOtherService, QStringLiteral("a")), QByteArray("kept"));
}

TYPED_TEST(SecretStoreContract, BytesComeBackAsStored)
{
    // 8192 bytes run through all 256 values 32 times, zero included. The short secret gives its
    // length explicitly, since it would otherwise end at its zero byte.
    QByteArray everyByte(8 * 1024, '\0');
    for (int i = 0; i < everyByte.size(); ++i)
        everyByte[i] = char(i % 256);
    for (const QByteArray& secret : { QByteArray("a\0b", 3), everyByte }) {
        ASSERT_TRUE(this->store(kService, QStringLiteral("bytes"), secret).ok());
        EXPECT_EQ(this->lookup(kService, QStringLiteral("bytes")), secret) << secret.size() << " bytes";
    }
}

TYPED_TEST(SecretStoreContract, AnotherConnectionSeesTheItem)
{
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "shared").ok());
    const std::unique_ptr<SecretStore> another = this->world.another();
    EXPECT_EQ(this->lookup(*another, kService, QStringLiteral("a")), QByteArray("shared"));
}

TYPED_TEST(SecretStoreContract, AnUnansweredCallEndsAtItsLimit)
{
    // The service is reached once first, so the stall holds a call, not the connection.
    ASSERT_TRUE(this->store(kService, QStringLiteral("a"), "one").ok());
    const HeldWorker held;
    this->world.stall();
    // Declared before the tasks, so it is destroyed after them and the waiting task never writes
    // to a dead result.
    std::optional<SecretStore::Found> found;
    QCoro::Task<SecretStore::Found> looking
        = this->world.store().lookup({ kService, QStringLiteral("a") }, Seconds(2.0));
    QCoro::Task<void> waiting = awaitInto(std::move(looking), found);
    // The limit is 2 seconds: at 1.999 the call must still be open, and the last millisecond must
    // end it.
    this->clock.advance(Seconds(1.999));
    EXPECT_FALSE(found);
    this->clock.advance(Seconds(0.001));
    ASSERT_TRUE(found);
    ASSERT_FALSE(found->ok());
    EXPECT_EQ(found->error().kind, SecretStoreError::Kind::locked);
    EXPECT_FALSE(found->error().sentence.isEmpty());
    // If an assertion above returned early, the real world's destructor lets the keyring go on
    // instead.
    this->world.resume();
}

TYPED_TEST(SecretStoreContract, NothingSecretIsLeftBehind)
{
    const QByteArray token = "planted-refresh-token-2b8f47e1";
    const QByteArray key = "sk-planted-own-key-60c4d1a9b3e7";
    // The log is captured before the first store call, so that a secret written to it at any step
    // is seen.
    const CapturedLog log;
    ASSERT_TRUE(this->store(kService, QStringLiteral("session"), token).ok());
    ASSERT_TRUE(this->store(kService, QStringLiteral("openai"), key).ok());
    EXPECT_EQ(this->lookup(kService, QStringLiteral("session")), token);
    // One item is removed and the other stays stored, so the scan covers both what a removal
    // leaves and what a kept item shows. The lookup before it proves that the token really went
    // through the store.
    ASSERT_TRUE(test::waitFor(this->world.store().remove({ kService, QStringLiteral("session") }, kLimit)).ok());
    EXPECT_EQ(placesHolding({ token, key }, this->world.home(), log.messages()), QStringList());
}

} // namespace
