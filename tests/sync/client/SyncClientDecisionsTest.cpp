/*
 * Checks the decisions a person can make about a record in conflict, with a real client on the
 * loopback server. A review is built inside a read of the store, and a decision later runs as one
 * fenced update that compares the review with the current state. Taking the server's copy needs
 * two updates: adoptConflictCloud records an adoption, then recordLocalChange calls the local
 * write and clears it. Keeping the local copy stages a put for the next pass. Tests of refusals
 * compare the state file's bytes before and after, to show that nothing was written.
 */
#include "SyncClientFixture.h"

#include "DeviceStateFixtures.h"
#include "store/LibraryError.h"

#include <functional>
#include <map>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The first field is one digit repeated 64 times, so two local sides can be made to differ in it
// as well as in their word.
SyncLocalReview localWord(const QString& word, QChar digit = u'a')
{
    return SyncLocalReview { QString(64, digit), vocabulary(word), false };
}

// Record 1 in conflict: this device's "mine" was refused over the server's "theirs".
class SyncClientDecisions : public SyncClientReviews {
public:
    void SetUp() override
    {
        SyncClientReviews::SetUp();
        if (IsSkipped())
            return;
        // The local put is staged on the revision already pulled, and only then does the server's
        // record move on. The pass therefore sends a put with an outdated base, which is refused
        // and kept as a conflict. A pass between the two steps would upload "mine" first and leave
        // no conflict.
        stageLocal(1, vocabulary(QStringLiteral("mine")));
        putOnServer(1, vocabulary(QStringLiteral("theirs")));
        passUntilDone(*client);
        ASSERT_TRUE(state().replica.conflicts.contains(uuid(1)));
    }

    // Only stages the value; it reaches the server with the next pass. The fence ties the update
    // to the client's current lease.
    void stageLocal(int id, const SyncValue& value)
    {
        test::waitFor(client->store()->update(
            client->lease()->fence(), {}, [&](SyncDeviceState& s) { s.stageLibraryPut(uuid(id), value); }));
    }

    // Works for a record without a conflict too, as the test with record 3 relies on.
    SyncConflictReview conflictReview(int id, const SyncLocalReview& local)
    {
        return built([&](const SyncDeviceState& s) { return client->conflictReview(s, uuid(id), local); });
    }

    // A decision run as the body of one fenced update, as the callers run it.
    template <class Body> auto decided(Body body)
    {
        return test::waitFor(client->store()->update(client->lease()->fence(), {}, std::move(body)));
    }

    // Turns the thrown failure into its name, so that it can be compared with the expected text;
    // "none" means the decision went through.
    std::string cloudFailure(const SyncConflictReview& review, const SyncLocalReview& local)
    {
        try {
            decided([&](SyncDeviceState& s) { return client->adoptConflictCloud(s, review, local); });
        } catch (...) {
            return failureOf(std::current_exception());
        }
        return "none";
    }
};

TEST_F(SyncClientDecisions, AConflictReviewRecordsTheClientTheConsentTheRecordAndTheConflict)
{
    // Read just before the review, with no pass in between, so the review must carry exactly these
    // values.
    const SyncDeviceState now = state();
    const SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    EXPECT_EQ(review.clientID, client->identity());
    EXPECT_EQ(review.accountID, account);
    EXPECT_EQ(review.consentID, now.consentID);
    EXPECT_EQ(review.record, now.replica.records.at(uuid(1)));
    EXPECT_EQ(review.conflict, now.replica.conflicts.at(uuid(1)));
    EXPECT_FALSE(review.adoption);
    EXPECT_FALSE(review.deviceDownload);
    // Record 7 was never put on the server or staged here, so there is nothing to review.
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) {
        return client->conflictReview(s, uuid(7), localWord(QStringLiteral("x")));
    }),
        "SyncFailure.missing");
}

// Sending this device's copy again would replace the other device's on the server, with no
// copy of it kept anywhere: the changed item waits for the person, pass after pass.
TEST_F(SyncClientDecisions, TheSettlingAtAPassLeavesAChangedItemForThePerson)
{
    // Two rounds, because a rule that held back only once would still overwrite the server's copy
    // at the second pass. Each time the settling decides 0 records, the conflict stays and no put
    // is pending.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(decided([&](SyncDeviceState& s) { return client->applyRemoteDecisions(s, SyncScope::library); }), 0);
        EXPECT_TRUE(state().replica.conflicts.contains(uuid(1)));
        EXPECT_FALSE(state().replica.pending.contains(uuid(1)));
        passUntilDone(*client);
    }
    EXPECT_EQ(*state().replica.records.at(uuid(1)).value(), vocabulary(QStringLiteral("theirs")));
    const SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    // Only the person's decision stages "mine". The pass after it uploads the value, which then
    // becomes the record's value here.
    test::waitFor(client->resolveConflictUseLocal(review, review.local));
    passUntilDone(*client);
    EXPECT_TRUE(state().replica.conflicts.empty());
    EXPECT_EQ(*state().replica.records.at(uuid(1)).value(), vocabulary(QStringLiteral("mine")));
}

TEST_F(SyncClientDecisions, AServerDeletionUnderWayStopsNewReviewsAndRefusesEarlierOnes)
{
    putOnServer(3, vocabulary(QStringLiteral("three")));
    passUntilDone(*client);
    // Made while record 3 is an ordinary active record, so that the deletion staged next is the
    // only thing that makes it stale.
    const SyncConflictReview earlier = conflictReview(3, localWord(QStringLiteral("three")));
    decided([&](SyncDeviceState& s) {
        s.stagePrivacyDeletion(account, s.replica.records.at(uuid(3)), s.consentID, std::nullopt);
    });
    // A new review fails because the deletion is under way, while the earlier one fails because
    // the state no longer matches it. The two cases have different failures.
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) {
        return client->conflictReview(s, uuid(3), localWord(QStringLiteral("three")));
    }),
        "SyncFailure.conflictPending");
    // Taken after the deletion was staged, so the comparison covers the refused decision alone.
    const QByteArray before = stateBytes();
    EXPECT_EQ(cloudFailure(earlier, earlier.local), "SyncFailure.inconsistentRevision");
    EXPECT_EQ(stateBytes(), before);
}

// One way for a review to go stale between being made and being used. Both decisions must give the
// same failure for it.
struct StaleConflictRow {
    const char* name;
    // Changes the review, the client or the state after the review was made.
    std::function<void(SyncClientDecisions&, SyncConflictReview&)> change;
    const char* expected;
};

class SyncClientStaleConflict : public SyncClientDecisions, public ::testing::WithParamInterface<StaleConflictRow> { };

TEST_P(SyncClientStaleConflict, IsRefusedByBothDecisionsAndWritesNothing)
{
    SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    GetParam().change(*this, review);
    // Read after the row's change, since several of the changes write to the state file
    // themselves.
    const QByteArray before = stateBytes();
    EXPECT_EQ(cloudFailure(review, review.local), GetParam().expected);
    EXPECT_EQ(failureOf(client->resolveConflictUseLocal(review, review.local)), GetParam().expected);
    EXPECT_EQ(stateBytes(), before);
}

// Each row breaks one thing the review is tied to. A client made for session 902 has the same
// account but another identity, so the account alone is not enough. Switching library off and on
// gives a new consent. A newer server value or an adoption added meanwhile leaves the review
// behind the current state. A revoked lease is refused with the engine's own failure, not one
// about the review.
INSTANTIATE_TEST_SUITE_P(Changes, SyncClientStaleConflict,
    ::testing::Values(
        StaleConflictRow { "made_by_a_previous_client_of_the_account",
            [](SyncClientDecisions& t, SyncConflictReview&) { t.replaceClient(); }, "SyncFailure.wrongAccount" },
        StaleConflictRow { "for_another_account",
            [](SyncClientDecisions&, SyncConflictReview& r) { r.accountID = uuid(1); }, "SyncFailure.wrongAccount" },
        StaleConflictRow { "consent_changed", [](SyncClientDecisions& t, SyncConflictReview&) { t.renewConsent(); },
            "SyncFailure.disabled" },
        StaleConflictRow { "newer_revision_arrived",
            [](SyncClientDecisions& t, SyncConflictReview&) {
                t.putOnServer(1, vocabulary(QStringLiteral("newer")));
                t.passUntilDone(*t.client);
            },
            "SyncFailure.inconsistentRevision" },
        StaleConflictRow { "adoption_added_meanwhile",
            [](SyncClientDecisions& t, SyncConflictReview&) {
                // A second review of the same record is decided first, so the one under test no
                // longer describes the state although the record's revision has not moved.
                const SyncConflictReview fresh = t.conflictReview(1, localWord(QStringLiteral("mine")));
                t.decided([&](SyncDeviceState& s) { return t.client->adoptConflictCloud(s, fresh, fresh.local); });
            },
            "SyncFailure.inconsistentRevision" },
        StaleConflictRow { "lease_revoked",
            [](SyncClientDecisions& t, SyncConflictReview&) { t.client->lease()->revoke(); },
            "SyncEngineFailure.sessionUnavailable" }),
    [](const auto& info) { return std::string(info.param.name); });

// The failure is a std::string here because the blank word's text comes from description() when
// the rows are built, not from a literal.
struct KeepLocalRow {
    const char* name;
    // The local side at decision time, given the one the review was made with.
    std::optional<SyncValue> value;
    bool changedSinceReview;
    std::string expected;
};

class SyncClientKeepLocal : public SyncClientDecisions, public ::testing::WithParamInterface<KeepLocalRow> { };

TEST_P(SyncClientKeepLocal, ChecksTheLocalSideBeforeStaging)
{
    // The digit is b here and a in localWord, so when the row says the local copy changed, both
    // the first field and the word differ from the review.
    const SyncLocalReview local { QString(64, u'b'), GetParam().value, false };
    const SyncConflictReview review = conflictReview(1, local);
    const SyncLocalReview now = GetParam().changedSinceReview ? localWord(QStringLiteral("edited")) : local;
    const QByteArray before = stateBytes();
    EXPECT_EQ(failureOf(client->resolveConflictUseLocal(review, now)), GetParam().expected);
    // A put that is staged does change the file, so only refused rows are compared.
    if (GetParam().expected != "none") {
        EXPECT_EQ(stateBytes(), before);
    }
}

// Two spaces count as an empty word, so a value the library would not accept is stopped before it
// is staged. A style offered for a word's record is refused as the wrong kind, and a missing local
// value leaves nothing to send.
INSTANTIATE_TEST_SUITE_P(Cases, SyncClientKeepLocal,
    ::testing::Values(KeepLocalRow { "staged", vocabulary(QStringLiteral("mine")), false, "none" },
        KeepLocalRow { "local_value_gone", std::nullopt, false, "SyncFailure.missing" },
        KeepLocalRow {
            "local_copy_changed", vocabulary(QStringLiteral("mine")), true, "SyncFailure.inconsistentRevision" },
        KeepLocalRow { "blank_word", vocabulary(QStringLiteral("  ")), false,
            description(LibraryError::emptyFields).toStdString() },
        KeepLocalRow { "other_kind", kStyle, false, "SyncFailure.invalidRecord" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncClientDecisions, KeepingTheLocalCopyStagesItOverTheCloudRecord)
{
    const SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    test::waitFor(client->resolveConflictUseLocal(review, review.local));
    const SyncDeviceState after = state();
    EXPECT_FALSE(after.replica.conflicts.contains(uuid(1)));
    ASSERT_TRUE(after.replica.pending.contains(uuid(1)));
    // The put is based on the revision the person saw in the review. If the server moves on again,
    // the base is outdated and the put is refused there, rather than replacing an unseen value.
    EXPECT_EQ(after.replica.pending.at(uuid(1)).baseRevision, review.record.revision);
    // The same review marked as a device download is refused whatever else it holds; keeping the
    // local side is not an action for it.
    SyncConflictReview download = review;
    download.deviceDownload = true;
    EXPECT_EQ(failureOf(client->resolveConflictUseLocal(download, download.local)), "SyncFailure.invalidAction");
}

TEST_F(SyncClientDecisions, AReplacedAdoptionIsRefusedWithoutCallingTheLocalStep)
{
    const SyncConflictReview first = conflictReview(1, localWord(QStringLiteral("mine")));
    const SyncRemoteAdoption replaced
        = decided([&](SyncDeviceState& s) { return client->adoptConflictCloud(s, first, first.local); });
    // The first adoption made the earlier review stale, so replacing it takes a fresh review.
    const SyncConflictReview second = conflictReview(1, localWord(QStringLiteral("mine")));
    decided([&](SyncDeviceState& s) { return client->adoptConflictCloud(s, second, second.local); });
    int calls = 0;
    const SyncClient::LocalWrite write = [&](const SyncDeviceState&, const SyncRemoteAdoption&) { ++calls; };
    const QByteArray before = stateBytes();
    // Record 1 still has an adoption, but a different one. It has to be compared as a whole and
    // before the local step runs, or an outdated decision would write to the library.
    EXPECT_EQ(failureOf(client->store()->update(client->lease()->fence(), {},
                  [&](SyncDeviceState& s) { client->recordLocalChange(s, replaced, write); })),
        "SyncFailure.invalidAction");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(SyncClientDecisions, AFailingLocalStepLeavesTheAdoptionInPlace)
{
    const SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    const SyncRemoteAdoption adoption
        = decided([&](SyncDeviceState& s) { return client->adoptConflictCloud(s, review, review.local); });
    // Any exception thrown by the local step has to abandon the whole update. This one is easy to
    // tell from the refusals used elsewhere in these tests.
    const SyncClient::LocalWrite refuse
        = [](const SyncDeviceState&, const SyncRemoteAdoption&) { fail(SyncFailure::corruptSnapshot); };
    EXPECT_EQ(failureOf(client->store()->update(client->lease()->fence(), {},
                  [&](SyncDeviceState& s) { client->recordLocalChange(s, adoption, refuse); })),
        "SyncFailure.corruptSnapshot");
    // The adoption is still recorded unchanged, so the local step can be tried again later.
    EXPECT_EQ(state().remoteAdoptions.at(uuid(1)), adoption);
}

// Two devices of the account, each with its own account folder; device A's word wins on B.
TEST_F(SyncClientDecisions, DeviceBTakesTheCloudCopyOfAWordBothChanged)
{
    // This fixture's client is device B; device A lives in a folder of its own.
    test::TemporaryFolder folderA;
    const auto deviceA = SyncClient::make(SyncConfiguration::standard(kSyncKey, kFolder, backend.url(QString()),
                                              WritingPreferenceLocation { folderA.path(), kFolder },
                                              HttpExchange(HttpTrust { { backend.certificate() } })),
        session(uuid(903)));
    // Device A has its own folder and therefore its own consent. It pulls before it stages, so its
    // put is based on the server's latest record 1 and is accepted.
    test::waitFor(deviceA->enableScope(SyncScope::library));
    passUntilDone(*deviceA);
    test::waitFor(deviceA->store()->update(deviceA->lease()->fence(), {},
        [](SyncDeviceState& s) { s.stageLibraryPut(uuid(1), vocabulary(QStringLiteral("from A"))); }));
    passUntilDone(*deviceA);
    // A map plays B's library. It changes only through the write step below, which makes the
    // moment of the local change visible.
    std::map<QUuid, SyncValue> libraryB { { uuid(1), vocabulary(QStringLiteral("mine")) } };

    // B pulls A's value; its own change stays in conflict, under review.
    passUntilDone(*client);
    const SyncConflictReview review = conflictReview(1, localWord(QStringLiteral("mine")));
    ASSERT_EQ(*review.record.value(), vocabulary(QStringLiteral("from A")));
    int writes = 0;
    // The adoption carries only the record's ID, so the value is taken from the state the client
    // passes in. It replaces "mine" under the same ID.
    const SyncClient::LocalWrite write = [&](const SyncDeviceState& s, const SyncRemoteAdoption& adoption) {
        ++writes;
        libraryB.insert_or_assign(adoption.recordID, *s.replica.records.at(adoption.recordID).value());
    };
    // This update records the choice and leaves the map as it was. The next one calls the write
    // step and clears the adoption within the same update.
    const SyncRemoteAdoption adoption
        = decided([&](SyncDeviceState& s) { return client->adoptConflictCloud(s, review, review.local); });
    decided([&](SyncDeviceState& s) { client->recordLocalChange(s, adoption, write); });
    EXPECT_EQ(libraryB.at(uuid(1)), vocabulary(QStringLiteral("from A")));
    EXPECT_EQ(writes, 1);
    const SyncDeviceState after = state();
    EXPECT_FALSE(after.remoteAdoptions.contains(uuid(1)));
    EXPECT_FALSE(after.replica.conflicts.contains(uuid(1)));
    // Completing it again is refused and writes nothing more.
    EXPECT_EQ(failureOf(client->store()->update(client->lease()->fence(), {},
                  [&](SyncDeviceState& s) { client->recordLocalChange(s, adoption, write); })),
        "SyncFailure.invalidAction");
    EXPECT_EQ(writes, 1);
    // The fixture looks after its own client only, so A's lease is ended by hand.
    deviceA->lease()->revoke();
}

} // namespace

namespace {

// The parameter is the marker's last field: false and not set must both count as not kept.
class SyncClientKeptCopy : public SyncClientReviews, public ::testing::WithParamInterface<std::optional<bool>> { };

TEST_P(SyncClientKeptCopy, IsReviewedOnlyWhenItsMarkerSaysKept)
{
    KeptCopy copy { uuid(2), KeptCopy::Source::library, vocabulary(QStringLiteral("two")),
        PrivacyMarker {
            uuid(50), SyncPrivacyReceipt { account, uuid(2), SyncPrivacyReceipt::Status::notFound }, GetParam() },
        QString(64, u'e') };
    // The lookup returns the very copy under review, so the refusal comes from the marker and not
    // from a copy that changed or vanished.
    const SyncClient::KeptCopyLookup current = [&](const QUuid&) { return std::optional(copy); };
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) { return client->keptCopyReview(s, copy, current); }),
        "SyncFailure.missing");
}

INSTANTIATE_TEST_SUITE_P(Markers, SyncClientKeptCopy, ::testing::Values(std::optional(false), std::nullopt));

} // namespace
