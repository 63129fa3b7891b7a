/*
 * Checks when a privacy deletion can be turned into a privacy marker. Each test builds a device
 * state with one vocabulary record and one deletion of it, then hands a deletion and that state to
 * privacyMarkerFromDeletion. The first test varies the answer stored with the deletion; the second
 * keeps the state and varies the deletion passed in.
 */
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "PrivacyReceiptFixtures.h"
#include "sync/engine/SyncDeviceState.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;

const QUuid kAccount = kReceiptAccount;
const QUuid kRecord = kReceiptRecord;

// The record's revision and the deletion's base revision are both 4, so only the answer decides
// the result. An empty answer is a deletion still waiting for its receipt.
SyncDeviceState stateWithDeletion(const std::optional<SyncPrivacyReceipt>& answer)
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    state.replica.records.emplace(kRecord, active(10, 4, vocabulary(QStringLiteral("w"))));
    state.privacyDeletions.emplace(
        kRecord, SyncPrivacyDeletion { uuid(7), kRecord, SyncValue::Kind::vocabulary, 4, answer });
    return state;
}

// A deleted or purged receipt is enough by itself, while notFound needs acceptNotFound. A conflict
// or a missing answer is refused even with that flag on.
TEST(PrivacyMarkerFromDeletionTest, IsMadeOnlyFromADeletionTheStateHoldsAsCompleted)
{
    struct Case {
        const char* name;
        std::optional<SyncPrivacyReceipt> receipt;
        bool acceptNotFound;
        std::optional<SyncFailure> failure;
    };
    const std::vector<Case> cases {
        { "deleted", receipt(Status::deleted, 5, 3.0), false, std::nullopt },
        { "purged", receipt(Status::purged, 5), false, std::nullopt },
        { "not found when accepted", receipt(Status::notFound, std::nullopt), true, std::nullopt },
        { "not found when not accepted", receipt(Status::notFound, std::nullopt), false, SyncFailure::invalidAction },
        { "conflict", receipt(Status::conflict, 5), true, SyncFailure::invalidAction },
        { "no answer yet", std::nullopt, true, SyncFailure::invalidAction },
    };
    for (const Case& c : cases) {
        const SyncDeviceState state = stateWithDeletion(c.receipt);
        const SyncPrivacyDeletion& deletion = state.privacyDeletions.at(kRecord);
        std::optional<PrivacyMarker> made;
        EXPECT_EQ(
            syncFailureOf([&] { made = privacyMarkerFromDeletion(deletion, state, c.acceptNotFound); }), c.failure)
            << c.name;
        if (!c.failure) {
            // The marker takes the deletion's id, 7, and its receipt, and leaves open whether a
            // local copy was kept.
            EXPECT_EQ(made, (PrivacyMarker { uuid(7), *c.receipt, std::nullopt })) << c.name;
        }
    }
}

TEST(PrivacyMarkerFromDeletionTest, RefusesADeletionTheStateHoldsInAnotherForm)
{
    const SyncDeviceState state = stateWithDeletion(receipt(Status::deleted, 5, 3.0));
    // Each copy differs from the held deletion in one field: id, base revision, receipt time or
    // record. One difference is enough for invalidAction.
    std::vector<SyncPrivacyDeletion> others(4, state.privacyDeletions.at(kRecord));
    others[0].id = uuid(8);
    others[1].baseRevision = 3;
    others[2].receipt->deletedAt = 4.0;
    others[3].recordID = uuid(11);
    for (const SyncPrivacyDeletion& other : others)
        EXPECT_EQ(syncFailureOf([&] { privacyMarkerFromDeletion(other, state, true); }), SyncFailure::invalidAction);

    SyncDeviceState broken = state;
    // Here the deletion passed in is the very one held, so the two agree. Base revision 0 makes
    // the state itself invalid, which is reported as corruptSnapshot and not as invalidAction.
    broken.privacyDeletions.begin()->second.baseRevision = 0;
    EXPECT_EQ(syncFailureOf([&] { privacyMarkerFromDeletion(broken.privacyDeletions.at(kRecord), broken, true); }),
        SyncFailure::corruptSnapshot);
}

} // namespace
