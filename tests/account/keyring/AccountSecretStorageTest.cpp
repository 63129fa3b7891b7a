/*
 * Holds AccountSecretStorage to one contract over two keyrings, a fake one and a real libsecret
 * one. The typed fixture builds the storage over the world's store, and the tests store, read and
 * remove through it, turning to the world to count items, open another connection or stall the
 * answers. Time comes from a manual clock, so the call limit is tested without waiting for it.
 */
#include "../AccountOutcome.h"

#include "SecretWorlds.h"
#include "account/AccountSecretStorage.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

const QString kService = QStringLiteral("org.cantomelle.native-account.contract");
const QString kOtherService = QStringLiteral("org.cantomelle.native-account.contract-other");

template <class World> class AccountStorageContract : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // The reason for a missing keyring comes from the world, so each type can be skipped on
        // its own.
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + world.missing());
    }

    std::optional<QByteArray> read(AccountSecretStorage& from, const QString& key)
    {
        QCoro::Task<std::optional<QByteArray>> reading = from.retrieve(key);
        return test::waitFor(reading);
    }

    // Declared before storage, which is built over this world's store.
    World world;
    AccountSecretStorage storage { world.store(), kService };
};

using Worlds = ::testing::Types<FakeSecretWorld, LibsecretWorld>;
TYPED_TEST_SUITE(AccountStorageContract, Worlds);

// Counting the items matters here: reading "second" back would not reveal a leftover duplicate. In
// typed tests the fixture's members depend on the type parameter, so they need "this->".
TYPED_TEST(AccountStorageContract, AnUpdateLeavesOneItem)
{
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("k"), "first")), std::nullopt);
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("k"), "second")), std::nullopt);
    EXPECT_EQ(this->read(this->storage, QStringLiteral("k")), QByteArray("second"));
    EXPECT_EQ(this->world.itemCount(kService, QStringLiteral("k")), 1u);
}

TYPED_TEST(AccountStorageContract, RemovingAMissingItemSucceeds)
{
    EXPECT_EQ(failureOf(this->storage.remove(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(this->read(this->storage, QStringLiteral("missing")), std::nullopt);
}

// Both services use the key "a", so the surviving value proves that removal goes by service and
// not by key.
TYPED_TEST(AccountStorageContract, RemovingAllSparesOtherServices)
{
    AccountSecretStorage other(this->world.store(), kOtherService);
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("a"), "one")), std::nullopt);
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("b"), "two")), std::nullopt);
    EXPECT_EQ(failureOf(other.store(QStringLiteral("a"), "kept")), std::nullopt);
    EXPECT_EQ(failureOf(this->storage.removeAll()), std::nullopt);
    EXPECT_EQ(this->read(this->storage, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(this->read(this->storage, QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(this->read(other, QStringLiteral("a")), QByteArray("kept"));
}

TYPED_TEST(AccountStorageContract, BytesComeBackUnchanged)
{
    // The length is given explicitly because the first byte is zero and would end a C string at
    // once. The byte 0xff is not valid UTF-8, so a detour through text would alter the value.
    const QByteArray bytes("\x00\xff\x7f{\"a\":1}\n\xc3\x28", 12);
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("binary"), bytes)), std::nullopt);
    EXPECT_EQ(this->read(this->storage, QStringLiteral("binary")), bytes);
}

TYPED_TEST(AccountStorageContract, ANewConnectionSeesTheItem)
{
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("k"), "shared")), std::nullopt);
    // Owns the connection that the next storage works on, so it must outlive that storage.
    const std::unique_ptr<SecretStore> another = this->world.another();
    AccountSecretStorage again(*another, kService);
    EXPECT_EQ(this->read(again, QStringLiteral("k")), QByteArray("shared"));
}

TYPED_TEST(AccountStorageContract, AnUnansweredCallIsStorageUnavailableAfterAMinute)
{
    EXPECT_EQ(failureOf(this->storage.store(QStringLiteral("k"), "one")), std::nullopt);
    const HeldWorker held;
    this->world.stall();
    // The outer optional tells whether the call returned, the inner one whether it found an item.
    std::optional<std::optional<QByteArray>> found;
    std::optional<Kind> failed;
    QCoro::Task<std::optional<QByteArray>> reading = this->storage.retrieve(QStringLiteral("k"));
    // The coroutine gets everything as parameters and captures nothing. The task is moved into its
    // frame, while the two results are references to locals that must outlive it.
    auto waiting = [](QCoro::Task<std::optional<QByteArray>> task, std::optional<std::optional<QByteArray>>& into,
                       std::optional<Kind>& error) -> QCoro::Task<void> {
        try {
            into.emplace(co_await task);
        } catch (const AccountError& e) {
            error = e.kind();
        }
    };
    QCoro::Task<void> running = waiting(std::move(reading), found, failed);
    // Stops a millisecond short of the limit, where the call must still be pending. The next
    // advance reaches the limit exactly.
    this->clock.advance(AccountSecretStorage::callLimit - Seconds(0.001));
    EXPECT_FALSE(found || failed);
    this->clock.advance(Seconds(0.001));
    // The failure arrives through the event loop, so moving the clock alone does not deliver it.
    ASSERT_TRUE(processEventsUntil([&] { return failed.has_value() || found.has_value(); }));
    EXPECT_EQ(failed, Kind::storageUnavailable);
    this->world.resume();
}

} // namespace
