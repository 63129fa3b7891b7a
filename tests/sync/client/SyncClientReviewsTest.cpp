/*
 * Checks that a review is tied to what it was made from: the client, its account, the consent and
 * the record. The tests change one of these after the review is made and expect a refusal that
 * stages nothing, while an unchanged restore review ends as one pending change in the replica. The
 * last group covers captureSyncOrigin, which gives an origin only when the state passed to it has
 * history switched on.
 */
#include "SyncClientFixture.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

TEST_F(SyncClientReviews, ARestoreReviewCarriesTheClientTheConsentAndTheDeletedRecord)
{
    const SyncDeviceState now = state();
    const SyncRestoreReview review = restoreReview(2);
    EXPECT_EQ(review.clientID, client->identity());
    EXPECT_EQ(review.accountID, account);
    EXPECT_EQ(review.consentID, now.consentID);
    EXPECT_EQ(review.record, now.replica.records.at(uuid(2)));
    // Building it staged nothing.
    EXPECT_TRUE(state().replica.pending.empty());
    // The replica has no record 7, so there is nothing to review and building fails instead of
    // giving an empty review.
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) { return client->restoreReview(s, uuid(7)); }),
        "SyncFailure.missing");
}

TEST_F(SyncClientReviews, ARestoreIsStagedForTheReviewedRecord)
{
    const SyncRestoreReview review = restoreReview(2);
    test::waitFor(client->restore(review));
    const SyncDeviceState after = state();
    // Has to stop the test on an empty map, because the next line dereferences begin().
    ASSERT_EQ(after.replica.pending.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SyncMutation::Restore>(after.replica.pending.begin()->second.action));
}

// A row changes one thing only, so the failure it expects belongs to that cause.
struct StaleRow {
    const char* name;
    // Changes the review, the client or the state after the review was made.
    std::function<void(SyncClientReviews&, SyncRestoreReview&)> change;
    const char* expected;
};

class SyncClientStaleRestore : public SyncClientReviews, public ::testing::WithParamInterface<StaleRow> { };

TEST_P(SyncClientStaleRestore, IsRefusedAndStagesNothing)
{
    SyncRestoreReview review = restoreReview(2);
    GetParam().change(*this, review);
    // Taken after the change, because a row may write the state itself, as the pass in
    // record_moved_on does. Only a write by restore may show up as a difference.
    const QByteArray before = stateBytes();
    EXPECT_EQ(failureOf(client->restore(review)), GetParam().expected);
    EXPECT_EQ(stateBytes(), before);
}

// A review by a previous client fails with wrongAccount although the account is the same, so that
// name covers the client's identity too. A changed record and a changed consent both end in
// invalidAction.
INSTANTIATE_TEST_SUITE_P(Changes, SyncClientStaleRestore,
    ::testing::Values(
        StaleRow { "made_by_a_previous_client", [](SyncClientReviews& t, SyncRestoreReview&) { t.replaceClient(); },
            "SyncFailure.wrongAccount" },
        StaleRow { "for_another_account", [](SyncClientReviews&, SyncRestoreReview& r) { r.accountID = uuid(1); },
            "SyncFailure.wrongAccount" },
        StaleRow { "record_moved_on",
            [](SyncClientReviews& t, SyncRestoreReview&) {
                // Record 2 is restored on the server and then pulled, so the replica has it active
                // while the review still holds it as deleted.
                t.changeOnServer(2, vocabulary(QStringLiteral("two")), SyncMutation::Restore {});
                test::waitFor(t.client->runPass(SyncScope::library));
            },
            "SyncFailure.invalidAction" },
        StaleRow { "consent_changed", [](SyncClientReviews& t, SyncRestoreReview&) { t.renewConsent(); },
            "SyncFailure.invalidAction" },
        StaleRow { "lease_revoked", [](SyncClientReviews& t, SyncRestoreReview&) { t.client->lease()->revoke(); },
            "SyncEngineFailure.sessionUnavailable" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncClientReviews, ADeletionReviewOfAPreviousClientIsRefusedThoughAccountAndRecordMatch)
{
    const SyncDeviceState now = state();
    // Filled in by hand from the current state, so account, consent and record all match. The
    // identity is copied before the client is replaced below, which leaves it as the one
    // difference.
    const SyncDeletionReview stale { client->identity(), account, now.consentID, now.replica.records.at(uuid(1)),
        std::nullopt };
    client->lease()->revoke();
    client = makeClient(uuid(902));
    // Counted after the new client exists, so whatever its making may send is not charged to the
    // refused request.
    const int sent = server.syncRequests();
    EXPECT_EQ(failureOf(client->requestDeletion(stale)), "SyncFailure.wrongAccount");
    EXPECT_EQ(server.syncRequests(), sent);
    EXPECT_TRUE(state().privacyDeletions.empty());
}

struct OriginRow {
    const char* name;
    std::set<SyncScope> scopes;
    bool origin;
};

class SyncClientOrigin : public SyncClientTest, public ::testing::WithParamInterface<OriginRow> { };

TEST_P(SyncClientOrigin, IsGivenOnlyWhileHistoryIsOn)
{
    client = makeClient();
    // The scopes are set on a state in memory that is passed in, so no scope has to be switched on
    // with the server.
    SyncDeviceState state = SyncDeviceState::init(account);
    state.enabledScopes = GetParam().scopes;
    const std::optional<CaptureSyncOrigin> origin = client->captureSyncOrigin(state);
    // Stops the test on a mismatch, so the block below is skipped only in rows that expect no
    // origin.
    ASSERT_EQ(origin.has_value(), GetParam().origin);
    if (origin) {
        EXPECT_EQ(*origin, (CaptureSyncOrigin { account, state.consentID, CaptureSyncOrigin::Source::newDictation }));
    }
}

INSTANTIATE_TEST_SUITE_P(Scopes, SyncClientOrigin,
    ::testing::Values(OriginRow { "nothing_on", {}, false },
        OriginRow { "library_and_preferences_on", { SyncScope::library, SyncScope::preferences }, false },
        OriginRow { "history_on", { SyncScope::history }, true },
        OriginRow { "everything_on", { SyncScope::library, SyncScope::history, SyncScope::preferences }, true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
