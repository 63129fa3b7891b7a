/*
 * Drives privacy deletions through the client against a test server. A review is built from the
 * device state, requestDeletion stores a request and sends it, and the server's receipt is kept in
 * privacyDeletions under the record's id. The receipts seen here are deleted and conflict; a
 * conflict goes on through privacyConflictReview and resolvePrivacyConflict, which end in a second
 * request. The tests look at both ends, the stored state and the server's own records, and count
 * requests where nothing may be sent.
 */
#include "SyncClientFixture.h"

#include "sync/engine/SyncPrivacyConflictReview.h"
#include "sync/engine/SyncPrivacyEngine.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using SyncClientPrivacy = SyncClientReviews;

// expected is the failure's name as text, or "none" when the review can be built.
struct BuildRow {
    const char* name;
    int record;
    const char* expected;
};

class SyncClientDeletionReview : public SyncClientReviews, public ::testing::WithParamInterface<BuildRow> { };

TEST_P(SyncClientDeletionReview, NeedsAnActiveRecordAndStagesNothing)
{
    // Comparing the bytes from before and after catches a change to whichever field it touched,
    // not just to the pending deletions.
    const QByteArray before = stateBytes();
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) { return client->deletionReview(s, uuid(GetParam().record)); }),
        GetParam().expected);
    EXPECT_EQ(stateBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Records, SyncClientDeletionReview,
    ::testing::Values(BuildRow { "active", 1, "none" }, BuildRow { "deleted", 2, "SyncFailure.deleted" },
        BuildRow { "unknown", 7, "SyncFailure.missing" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncClientPrivacy, ADeletionReviewEqualsALaterOneOnlyUntilARequestIsStored)
{
    const SyncDeletionReview first = deletionReview(1);
    EXPECT_EQ(first.clientID, client->identity());
    EXPECT_EQ(first.accountID, account);
    EXPECT_EQ(first.consentID, state().consentID);
    EXPECT_FALSE(first.replacing);
    // Two reviews over an unchanged state are equal, so a review holds nothing that is made anew
    // for each call.
    EXPECT_EQ(deletionReview(1), first);
    // A request stored with the server's answer: the record had changed there.
    putOnServer(1, vocabulary(QStringLiteral("one, changed")));
    test::waitFor(client->requestDeletion(first));
    test::waitFor(client->runPass(SyncScope::library));
    const SyncDeletionReview later = deletionReview(1);
    // replacing was empty above because no request was stored. Now it holds the stored one whole,
    // so a review made earlier can't equal this one.
    EXPECT_EQ(later.replacing, state().privacyDeletions.at(uuid(1)));
    EXPECT_NE(later, first);
}

TEST_F(SyncClientPrivacy, ARequestedDeletionIsSentOnceAndItsReceiptStored)
{
    test::waitFor(client->requestDeletion(deletionReview(1)));
    EXPECT_EQ(server.requests("cantomelle_delete_synced_record").size(), 1u);
    EXPECT_FALSE(server.model().records().at(uuid(1)).isActive());
    const SyncPrivacyDeletion stored = state().privacyDeletions.at(uuid(1));
    ASSERT_TRUE(stored.receipt);
    EXPECT_EQ(stored.receipt->status, SyncPrivacyReceipt::Status::deleted);
    // A request counts as tracked only while it runs, so a finished one has to be gone from the
    // lease.
    EXPECT_EQ(client->lease()->trackedRequests(), 0u);
    // Nothing is left to send again.
    EXPECT_EQ(test::waitFor(client->resumePrivacyDeletions()), 0);
}

TEST_F(SyncClientPrivacy, AReviewForAnotherAccountIsRefusedBeforeAnythingIsStaged)
{
    SyncDeletionReview review = deletionReview(1);
    // The rest of the review still matches, so the account alone causes the refusal.
    review.accountID = uuid(1);
    EXPECT_EQ(failureOf(client->requestDeletion(review)), "SyncFailure.wrongAccount");
    EXPECT_TRUE(state().privacyDeletions.empty());
}

TEST_F(SyncClientPrivacy, AStoredRequestIsSentAgainByTheRetry)
{
    const SyncDeletionReview review = deletionReview(1);
    // Stores the request without sending it, as if the device had stopped between the two steps.
    // The retry then finds one request without a receipt and returns 1.
    test::waitFor(client->privacy().begin(review.record, review.consentID, std::nullopt));
    EXPECT_EQ(test::waitFor(client->resumePrivacyDeletions()), 1);
    EXPECT_FALSE(server.model().records().at(uuid(1)).isActive());
    EXPECT_TRUE(state().privacyDeletions.at(uuid(1)).receipt);
}

TEST_F(SyncClientPrivacy, AConflictIsReviewedAndResolvedIntoANewRequest)
{
    const SyncDeletionReview review = deletionReview(1);
    // Another device changed the record since this one last pulled it.
    putOnServer(1, vocabulary(QStringLiteral("one, changed")));
    // This completes without a failure: a conflict is a receipt to store, not an error to throw.
    test::waitFor(client->requestDeletion(review));
    const SyncPrivacyDeletion conflicted = state().privacyDeletions.at(uuid(1));
    ASSERT_TRUE(conflicted.receipt);
    ASSERT_EQ(conflicted.receipt->status, SyncPrivacyReceipt::Status::conflict);
    // A conflict deletes nothing, so the record stays active until the conflict is resolved.
    EXPECT_TRUE(server.model().records().at(uuid(1)).isActive());

    const SyncPrivacyConflictReview seen = test::waitFor(client->privacyConflictReview(conflicted));
    EXPECT_EQ(seen.conflict, conflicted);
    test::waitFor(client->resolvePrivacyConflict(seen));
    // The first request was answered with the conflict, the second is the one sent by the
    // resolution.
    EXPECT_EQ(server.requests("cantomelle_delete_synced_record").size(), 2u);
    EXPECT_FALSE(server.model().records().at(uuid(1)).isActive());
    const SyncPrivacyDeletion resolved = state().privacyDeletions.at(uuid(1));
    // The new request takes the place of the conflicted one under the same record id, so only the
    // request's own id tells them apart.
    EXPECT_NE(resolved.id, conflicted.id);
    ASSERT_TRUE(resolved.receipt);
    EXPECT_EQ(resolved.receipt->status, SyncPrivacyReceipt::Status::deleted);
}

TEST_F(SyncClientPrivacy, APrivacyOperationOfARevokedClientSendsNothing)
{
    const SyncDeletionReview review = deletionReview(1);
    putOnServer(1, vocabulary(QStringLiteral("one, changed")));
    test::waitFor(client->requestDeletion(review));
    const SyncPrivacyDeletion conflicted = state().privacyDeletions.at(uuid(1));
    // The conflict and its review are made while the lease still holds, so the calls below have
    // valid arguments and can fail only for the revocation.
    const SyncPrivacyConflictReview seen = test::waitFor(client->privacyConflictReview(conflicted));
    client->lease()->revoke();
    const int sent = server.syncRequests();
    EXPECT_EQ(failureOf(client->privacyConflictReview(conflicted)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(failureOf(client->resolvePrivacyConflict(seen)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(failureOf(client->requestDeletion(review)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(server.syncRequests(), sent);
}

} // namespace
