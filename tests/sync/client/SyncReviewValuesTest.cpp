/*
 * Compares and hashes the plain values that carry a user's decision about synced data, with no
 * store, client or server behind them. Reviews are built field by field and set against copies
 * that differ in one place, so an unequal result points to that field. The choices are checked
 * both through their equality and as members of a hash set.
 */
#include "sync/client/SyncDeletionReview.h"
#include "sync/links/SyncPrivacyLocalChoice.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/client/SyncPrivacyLocalReview.h"
#include "sync/client/SyncRestoreReview.h"
#include "sync/client/SyncWritingChoice.h"
#include "sync/client/SyncWritingChoiceReview.h"

#include "SyncFixtures.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

TEST(SyncReviewValues, AWritingChoiceIsEqualOnlyForTheSameCaseAndRecord)
{
    // The first row gives both sides uuid(1) under different cases, so comparing ids alone would
    // fail it. The last sets device(), which takes no id, against a cloud choice of the null
    // QUuid: having no record must not equal having a null one.
    const struct {
        SyncWritingChoice left;
        SyncWritingChoice right;
        bool equal;
    } cases[] = {
        { SyncWritingChoice::cloud(uuid(1)), SyncWritingChoice::failedDraft(uuid(1)), false },
        { SyncWritingChoice::cloud(uuid(1)), SyncWritingChoice::cloud(uuid(1)), true },
        { SyncWritingChoice::cloud(uuid(1)), SyncWritingChoice::cloud(uuid(2)), false },
        { SyncWritingChoice::failedDraft(uuid(3)), SyncWritingChoice::failedDraft(uuid(3)), true },
        { SyncWritingChoice::device(), SyncWritingChoice::device(), true },
        { SyncWritingChoice::device(), SyncWritingChoice::cloud(QUuid()), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.left == c.right, c.equal);
}

TEST(SyncReviewValues, ReviewsCompareEveryFieldTheConsentIncluded)
{
    const SyncRecord record = deleted(4, 3, vocabulary(QStringLiteral("four")));
    // Each unequal review below changes one id: the third from 3 to 9, then the first from 1 to 8.
    const SyncRestoreReview restore { uuid(1), uuid(2), uuid(3), record };
    EXPECT_EQ(restore, (SyncRestoreReview { uuid(1), uuid(2), uuid(3), record }));
    EXPECT_NE(restore, (SyncRestoreReview { uuid(1), uuid(2), uuid(9), record }));
    EXPECT_NE(restore, (SyncRestoreReview { uuid(8), uuid(2), uuid(3), record }));

    const SyncRecord live = active(4, 3, vocabulary(QStringLiteral("four")));
    const SyncPrivacyDeletion stored { uuid(5), uuid(4), SyncValue::Kind::vocabulary, 3, std::nullopt };
    const SyncDeletionReview bare { uuid(1), uuid(2), uuid(3), live, std::nullopt };
    const SyncDeletionReview replacing { uuid(1), uuid(2), uuid(3), live, stored };
    EXPECT_NE(bare, replacing);
    EXPECT_EQ(replacing, (SyncDeletionReview { uuid(1), uuid(2), uuid(3), live, stored }));
    // Only the receipt differs from the stored deletion, so the comparison has to reach through
    // the review's optional into the deletion's own optional.
    SyncPrivacyDeletion answered = stored;
    answered.receipt = SyncPrivacyReceipt { uuid(2), uuid(4), SyncPrivacyReceipt::Status::conflict, 4, std::nullopt };
    EXPECT_NE(replacing, (SyncDeletionReview { uuid(1), uuid(2), uuid(3), live, answered }));
}

TEST(SyncReviewValues, TheChoicesHashByCase)
{
    // Three values go in with one repeated, so a size of 2 needs equal cases to meet and different
    // cases to stay apart.
    const std::unordered_set<SyncPrivacyLocalChoice> local { SyncPrivacyLocalChoice::keepOnDevice,
        SyncPrivacyLocalChoice::removeFromDevice, SyncPrivacyLocalChoice::keepOnDevice };
    EXPECT_EQ(local.size(), 2u);
    const std::unordered_set<SyncWritingPauseChoice> pause { SyncWritingPauseChoice::saved,
        SyncWritingPauseChoice::device, SyncWritingPauseChoice::saved };
    EXPECT_EQ(pause.size(), 2u);
}

} // namespace
