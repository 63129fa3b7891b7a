/*
 * Checks two judgements of a privacy marker: whether a record shows that the confirmed deletion
 * has taken effect, and whether the receipt is consistent and belongs to the expected record and
 * account. Both tests run a table of cases through marker(), which wraps a receipt with a fixed
 * identifier and leaves the optional last field unset.
 */
#include "store/PrivacyMarker.h"
#include "PrivacyReceiptFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;

const QUuid kAccount = kReceiptAccount;
const QUuid kRecord = kReceiptRecord;

PrivacyMarker marker(const SyncPrivacyReceipt& r)
{
    return { uuid(7), r, std::nullopt };
}

TEST(PrivacyMarkerTest, IsSatisfiedOnlyByARecordThatShowsTheConfirmedDeletion)
{
    const SyncValue value = vocabulary(QStringLiteral("w"));
    // The time 30 matters only when the revisions are equal, as the cases below show.
    const auto deletedAt5 = receipt(Status::deleted, 5, 30.0);
    const auto purgedAt5 = receipt(Status::purged, 5);
    struct Case {
        const char* name;
        SyncPrivacyReceipt receipt;
        SyncRecord record;
        bool satisfied;
    };
    // For a deleted receipt at revision 5, a record at 6 is enough even if active, but one at 5
    // must be deleted at the same time, 30. A purged receipt is stricter: the record must itself
    // be purged, at 5 or later, so an active record at 8 does not count.
    const std::vector<Case> cases {
        { "an older revision", deletedAt5, deleted(10, 4, value, 30.0), false },
        { "the same revision deleted at another time", deletedAt5, deleted(10, 5, value, 31.0), false },
        { "the same revision deleted at that time", deletedAt5, deleted(10, 5, value, 30.0), true },
        { "the same revision still active", deletedAt5, active(10, 5, value), false },
        { "any newer revision", deletedAt5, active(10, 6, value), true },
        { "another record", deletedAt5, deleted(11, 5, value, 30.0), false },
        { "a receipt without deletion time", receipt(Status::deleted, 5), deleted(10, 5, value, 30.0), false },
        { "a receipt without revision", receipt(Status::notFound, std::nullopt), purged(10, 9), false },
        { "purged by a purged record", purgedAt5, purged(10, 5), true },
        { "purged by a newer purged record", purgedAt5, purged(10, 8), true },
        { "purged not by a newer active record", purgedAt5, active(10, 8, value), false },
        { "purged not by an older purged record", purgedAt5, purged(10, 4), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(marker(c.receipt).isSatisfied(c.record), c.satisfied) << c.name;
}

TEST(PrivacyMarkerTest, ValidatesOnlyAConsistentReceiptOfThisRecordAndAccount)
{
    struct Case {
        const char* name;
        SyncPrivacyReceipt receipt;
        QUuid record;
        QUuid account;
        bool valid;
    };
    // A deletion needs its revision but may lack its time, whereas "not found" must carry neither.
    // A conflict confirms no deletion and is refused even with a revision.
    const std::vector<Case> cases {
        { "deleted with revision and time", receipt(Status::deleted, 5, 3.0), kRecord, kAccount, true },
        { "deleted with revision only", receipt(Status::deleted, 5), kRecord, kAccount, true },
        { "purged with revision", receipt(Status::purged, 5), kRecord, kAccount, true },
        { "not found with neither", receipt(Status::notFound, std::nullopt), kRecord, kAccount, true },
        { "deleted without revision", receipt(Status::deleted, std::nullopt, 3.0), kRecord, kAccount, false },
        { "not found with a revision", receipt(Status::notFound, 5), kRecord, kAccount, false },
        { "not found with a time", receipt(Status::notFound, std::nullopt, 3.0), kRecord, kAccount, false },
        { "conflict", receipt(Status::conflict, 5), kRecord, kAccount, false },
        { "another record", receipt(Status::deleted, 5), uuid(11), kAccount, false },
        { "another account", receipt(Status::deleted, 5), kRecord, uuid(2), false },
    };
    for (const Case& c : cases) {
        // Every refusal is expected as the same failure, so only the case name printed with a
        // mismatch tells which rule was broken.
        const auto failure = syncFailureOf([&] { marker(c.receipt).validate(c.record, c.account); });
        EXPECT_EQ(failure, c.valid ? std::nullopt : std::optional(SyncFailure::corruptSnapshot)) << c.name;
    }
}

} // namespace
