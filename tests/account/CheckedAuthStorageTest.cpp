/*
 * Exercises CheckedAuthStorage, a layer that confirms what the storage beneath it really did.
 * Tests plant items or faults straight in the scripted storage, call the checked layer above it
 * and compare the failure kind, where nullopt stands for success. Besides the result of a call,
 * the layer keeps a failed flag that outlives the call, makes a later session proof fail and is
 * cleared by begin. Many tests therefore check the flag as well as the outcome.
 */
#include "AccountOutcome.h"
#include "ScriptedAuthStorage.h"

#include "account/CheckedAuthStorage.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

// References instead of copies: a copy would be taken at program start, when a static object from
// another source file may not be initialised yet.
const QString& kSessionKey = CheckedAuthStorage::sessionKey;
const QString& kVerifierKey = CheckedAuthStorage::verifierKey;
const QString& kMarkerKey = CheckedAuthStorage::deletionMarkerKey;

// Two calls without an argument give equal records, so the result serves both as the stored
// session and as the expected one. Passing another refresh token changes that one field.
AuthSessionRecord record(const QString& refreshToken = QStringLiteral("refresh-1"))
{
    AuthSessionRecord r;
    r.accessToken = QStringLiteral("access-1");
    r.refreshToken = refreshToken;
    r.expiresAt = 2'000'000'000;
    r.expiresIn = 3600;
    r.user.id = QUuid::fromString(QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100"));
    return r;
}

// Tests keep a pointer to the scripted storage so they can reach behind the checked layer. It must
// be declared before storage, whose initialiser uses it.
class CheckedStorage : public ManualClockTest {
protected:
    std::shared_ptr<ScriptedAuthStorage> underlying = std::make_shared<ScriptedAuthStorage>();
    std::shared_ptr<CheckedAuthStorage> storage = std::make_shared<CheckedAuthStorage>(underlying);
};

// The log shows how the check works: each store is followed by a retrieve of the same key, and the
// bytes must match.
TEST_F(CheckedStorage, AWriteReadBackAsWrittenSucceeds)
{
    EXPECT_EQ(failureOf(storage->store(QStringLiteral("k"), "bytes")), std::nullopt);
    EXPECT_EQ(underlying->calls, QStringList({ "store k", "retrieve k" }));
    EXPECT_FALSE(storage->failed());
}

// The write itself goes through here; the comparison afterwards is what fails.
TEST_F(CheckedStorage, OtherBytesReadBackFailTheWrite)
{
    underlying->readsBackAs[QStringLiteral("k")] = "other";
    EXPECT_EQ(failureOf(storage->store(QStringLiteral("k"), "bytes")), Kind::storageUnavailable);
    EXPECT_TRUE(storage->failed());
}

// Covers both halves of a store: first the write fails, then the write works but the read after it
// does not. The begin in between clears the flag, so the second half shows that a failed read back
// sets it by itself.
TEST_F(CheckedStorage, AFailingWriteOrReadBackFailsTheWrite)
{
    underlying->failingStores << QStringLiteral("a");
    EXPECT_EQ(failureOf(storage->store(QStringLiteral("a"), "bytes")), Kind::storageUnavailable);
    EXPECT_TRUE(storage->failed());
    ASSERT_TRUE(storage->begin());
    EXPECT_FALSE(storage->failed()) << "a new operation starts clean";
    underlying->failingReads << QStringLiteral("b");
    EXPECT_EQ(failureOf(storage->store(QStringLiteral("b"), "bytes")), Kind::storageUnavailable);
    EXPECT_TRUE(storage->failed());
}

// The same bytes sit under two keys, and only the session key has its contents decoded. A refused
// session is left in place.
TEST_F(CheckedStorage, AnUndecodableSessionFailsEveryRead)
{
    underlying->items[kSessionKey] = "not a session";
    underlying->items[QStringLiteral("other")] = "not a session";
    EXPECT_EQ(failureOf(storage->retrieve(QStringLiteral("other"))), std::nullopt);
    EXPECT_FALSE(storage->failed()) << "other keys are returned unchecked";
    EXPECT_EQ(failureOf(storage->retrieve(kSessionKey)), Kind::storageUnavailable);
    EXPECT_TRUE(storage->failed());
    EXPECT_EQ(underlying->items[kSessionKey], "not a session") << "nothing stored is touched";
}

// Removing an absent key counts as success, because the rule is that nothing is left afterwards,
// not that something was removed.
TEST_F(CheckedStorage, AnItemLeftAfterRemovalFailsTheRemoval)
{
    EXPECT_EQ(failureOf(storage->remove(QStringLiteral("missing"))), std::nullopt);
    underlying->items[QStringLiteral("k")] = "x";
    underlying->survivesRemoval << QStringLiteral("k");
    EXPECT_EQ(failureOf(storage->remove(QStringLiteral("k"))), Kind::storageUnavailable);
    EXPECT_TRUE(storage->failed());
}

// A missing or different session fails the proof but leaves the flag unset, so a mismatch doesn't
// spoil the steps that follow. One field differs in each refused comparison: first the refresh
// token, then the user id.
TEST_F(CheckedStorage, TheSessionProofNeedsTheSameTokensAndUser)
{
    EXPECT_EQ(failureOf(storage->verifiedSession(record())), Kind::storageUnavailable) << "nothing stored";
    EXPECT_FALSE(storage->failed());
    underlying->items[kSessionKey] = record().toJson();
    EXPECT_EQ(failureOf(storage->verifiedSession(record())), std::nullopt);
    EXPECT_EQ(failureOf(storage->verifiedSession(record(QStringLiteral("refresh-2")))), Kind::storageUnavailable);
    AuthSessionRecord otherUser = record();
    otherUser.user.id = QUuid::createUuid();
    EXPECT_EQ(failureOf(storage->verifiedSession(otherUser)), Kind::storageUnavailable);
    EXPECT_FALSE(storage->failed()) << "a mismatch is not a storage fault";
}

// The stored session matches, so the earlier failed store of an unrelated key is what refuses the
// proof.
TEST_F(CheckedStorage, TheSessionProofFailsAfterAnyFailedStep)
{
    underlying->items[kSessionKey] = record().toJson();
    underlying->failingStores << QStringLiteral("k");
    EXPECT_EQ(failureOf(storage->store(QStringLiteral("k"), "x")), Kind::storageUnavailable);
    EXPECT_EQ(failureOf(storage->verifiedSession(record())), Kind::storageUnavailable);
}

// An empty marker means no item is stored, which differs from an item with no bytes. An empty
// outcome means the check passes.
struct MarkerCase {
    const char* name;
    std::optional<QByteArray> marker;
    std::optional<Kind> outcome;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds only the parameter interface, because the fixture is already a GoogleTest test class and
// TestWithParam would bring in that base a second time.
class DeletionMarker : public CheckedStorage, public ::testing::WithParamInterface<MarkerCase> { };

TEST_P(DeletionMarker, ItsContentsDecide)
{
    if (GetParam().marker)
        underlying->items[kMarkerKey] = *GetParam().marker;
    EXPECT_EQ(failureOf(storage->checkDeletionMarker()), GetParam().outcome);
}

// Only the exact bytes "confirmed" count as a confirmed deletion. Any other content, even none or
// a capital letter, is treated as unconfirmed, while a missing item raises nothing.
INSTANTIATE_TEST_SUITE_P(Table, DeletionMarker,
    ::testing::Values(MarkerCase { "none", std::nullopt, std::nullopt },
        MarkerCase { "confirmed", QByteArray("confirmed"), Kind::deletedCredentialClearFailed },
        MarkerCase { "pending", QByteArray("pending"), Kind::deletionUnconfirmed },
        MarkerCase { "empty", QByteArray(""), Kind::deletionUnconfirmed },
        MarkerCase { "anything_else", QByteArray("Confirmed"), Kind::deletionUnconfirmed }),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// The argument has three states: false writes "pending", true overwrites it with "confirmed", and
// nullopt removes the item, also when there is none.
TEST_F(CheckedStorage, TheMarkerIsWrittenAndRemoved)
{
    EXPECT_EQ(failureOf(storage->writeDeletionMarker(std::nullopt)), std::nullopt) << "none to remove";
    EXPECT_EQ(failureOf(storage->writeDeletionMarker(false)), std::nullopt);
    EXPECT_EQ(underlying->items[kMarkerKey], "pending");
    EXPECT_EQ(failureOf(storage->writeDeletionMarker(true)), std::nullopt);
    EXPECT_EQ(underlying->items[kMarkerKey], "confirmed");
    EXPECT_EQ(failureOf(storage->writeDeletionMarker(std::nullopt)), std::nullopt);
    // Uses count because reading through operator[] would insert the missing key.
    EXPECT_EQ(underlying->items.count(kMarkerKey), 0u);
}

// Only the verifier is planted, which shows that a single leftover is enough to fail the check.
TEST_F(CheckedStorage, ALocalClearNeedsAllThreeItemsGone)
{
    EXPECT_EQ(failureOf(storage->checkLocalClear()), std::nullopt);
    underlying->items[kVerifierKey] = "left over";
    EXPECT_EQ(failureOf(storage->checkLocalClear()), Kind::storageUnavailable);
}

// A second begin is refused until end is called, so each successful begin needs its end before the
// next operation.
TEST_F(CheckedStorage, OneOperationRunsAtATime)
{
    ASSERT_TRUE(storage->begin());
    EXPECT_FALSE(storage->begin());
    storage->end();
    EXPECT_TRUE(storage->begin());
}

} // namespace
