/*
 * Pins the value rules of the types used when synced copies are reviewed: how a kept copy's id is
 * formed, which texts parse to a source, and which fields take part in equality. Two helpers build
 * a fixed marker and copy, and the tests then change one field at a time. Ids are compared with
 * literal strings, so a change of format shows.
 */
#include "SyncFixtures.h"
#include "sync/links/KeptCopyPage.h"
#include "sync/links/KeptCopyReview.h"
#include "sync/links/LibrarySyncCandidate.h"
#include "sync/links/LibrarySyncOutcome.h"
#include "sync/links/SyncConflictReview.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Written in lower case with letters among its digits, so the id test can see the change to upper
// case.
const QUuid kRecord("{0f8fad5b-d9cb-469f-a165-70867728950e}");

PrivacyMarker marker(std::optional<bool> kept = true)
{
    return { uuid(7), { uuid(1), kRecord, SyncPrivacyReceipt::Status::deleted, 5, 77.5 }, kept };
}

KeptCopy copy(KeptCopy::Source source)
{
    return { kRecord, source, vocabulary(QStringLiteral("w")), marker(), QString(64, u'a') };
}

// The id is the raw source name, a colon and the record id in upper case without braces, whereas
// QUuid's own text has lower case and braces. A review's id is that of its copy and shows none of
// the review's other ids.
TEST(SyncReviewValuesTest, AKeptCopyIdIsTheSourceAndTheUpperCaseRecordIdentifier)
{
    EXPECT_EQ(copy(KeptCopy::Source::library).id(), QStringLiteral("library:0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(copy(KeptCopy::Source::history).id(), QStringLiteral("history:0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_NE(copy(KeptCopy::Source::history).id(), copy(KeptCopy::Source::archive).id());
    const KeptCopyReview review { uuid(2), uuid(1), uuid(3), copy(KeptCopy::Source::writing) };
    EXPECT_EQ(review.id(), QStringLiteral("writing:0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

// Parsing neither folds case, trims nor completes: "Library", "librar" and " library" all give
// nullopt.
TEST(SyncReviewValuesTest, ASourceComesOnlyFromItsExactRawValue)
{
    const std::vector<std::pair<QString, std::optional<KeptCopy::Source>>> cases {
        { QStringLiteral("archive"), KeptCopy::Source::archive },
        { QStringLiteral("history"), KeptCopy::Source::history },
        { QStringLiteral("library"), KeptCopy::Source::library },
        { QStringLiteral("writing"), KeptCopy::Source::writing },
        { QStringLiteral("Library"), std::nullopt },
        { QStringLiteral("librar"), std::nullopt },
        { QStringLiteral(" library"), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto& [text, source] : cases)
        EXPECT_EQ(fromRawValue<KeptCopy::Source>(QStringView(text)), source) << text.toStdString();
    // All four raw values have seven characters, so a source added with a name of another length
    // fails here.
    for (const auto& c : RawValueCases<KeptCopy::Source>::cases)
        EXPECT_EQ(c.raw.size(), 7u);
}

// Equality reaches into the marker and its receipt. Moving the revision from 5 to 6, or clearing
// keptLocalCopy, is enough for the copy to differ from the one reviewed.
TEST(SyncReviewValuesTest, AKeptCopyWhoseReceiptChangedIsAnotherCopy)
{
    const KeptCopy reviewed = copy(KeptCopy::Source::library);
    KeptCopy now = reviewed;
    EXPECT_EQ(now, reviewed);
    now.marker.receipt.revision = 6;
    EXPECT_NE(now, reviewed);
    now = reviewed;
    now.marker.keptLocalCopy.reset();
    EXPECT_NE(now, reviewed);
}

TEST(SyncReviewValuesTest, LocalReviewsAndOutcomesCompareEveryField)
{
    const SyncLocalReview review { QString(64, u'b'), vocabulary(QStringLiteral("w")), false };
    EXPECT_EQ(review, (SyncLocalReview { QString(64, u'b'), vocabulary(QStringLiteral("w")), false }));
    EXPECT_NE(review, (SyncLocalReview { QString(64, u'b'), std::nullopt, false }));
    EXPECT_NE(review, (SyncLocalReview { QString(64, u'b'), vocabulary(QStringLiteral("w")), true }));
    EXPECT_NE(review, (SyncLocalReview { QString(64, u'c'), vocabulary(QStringLiteral("w")), false }));

    // The ids compare without regard to order, so { 1, 2 } equals { 2, 1 }, but different members
    // or another count make the outcomes differ.
    EXPECT_EQ((LibrarySyncOutcome { 2, { uuid(1), uuid(2) } }), (LibrarySyncOutcome { 2, { uuid(2), uuid(1) } }));
    EXPECT_NE((LibrarySyncOutcome { 2, { uuid(1) } }), (LibrarySyncOutcome { 2, { uuid(2) } }));
    EXPECT_NE((LibrarySyncOutcome { 1, {} }), (LibrarySyncOutcome { 2, {} }));
}

} // namespace
