/*
 * Pins down which dictations a retention keeps and how the privacy record, with its retention and
 * pending removals, is read from and written to JSON. Ages are measured against a fixed present,
 * so results do not depend on the clock. Reading is strict about the three known keys and lenient
 * about extra ones.
 */
#include "runtime/JsonCoding.h"
#include "store/CaptureResult.h"
#include "store/HistoryRetention.h"
#include "store/HistoryPrivacy.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

constexpr double kNow = 788918400.0;

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

CaptureResult createdAt(double date)
{
    return CaptureResult { QUuid::createUuid(), QStringLiteral("x"), date };
}

TEST(HistoryRetentionTest, LabelsInListingOrder)
{
    std::vector<QString> labels;
    for (HistoryRetention r : kHistoryRetentions)
        labels.push_back(label(r));
    // The listing order is part of the check, so moving an entry of kHistoryRetentions fails here
    // even if each label is right.
    EXPECT_EQ(labels,
        (std::vector<QString> { QStringLiteral("Keep all history"), QStringLiteral("Keep for 7 days"),
            QStringLiteral("Keep for 30 days"), QStringLiteral("Keep for 90 days") }));
}

TEST(HistoryRetentionTest, AWindowOldDictationIsStillKept)
{
    // The limit itself is kept: 604800 seconds are exactly seven days, and a dictation one
    // millisecond older is dropped.
    EXPECT_TRUE(keeps(HistoryRetention::sevenDays, createdAt(kNow - 604800), kNow));
    EXPECT_FALSE(keeps(HistoryRetention::sevenDays, createdAt(kNow - 604800.001), kNow));
    EXPECT_TRUE(keeps(HistoryRetention::ninetyDays, createdAt(kNow - 7776000), kNow));
    EXPECT_FALSE(keeps(HistoryRetention::thirtyDays, createdAt(kNow - 2592001), kNow));
    EXPECT_TRUE(keeps(HistoryRetention::forever, createdAt(-978307200), kNow)) << "1970";
    // Thirty days are 2592000 seconds, so the cutoff is 786326400. Keeping for ever has no cutoff
    // at all, rather than a very early one.
    EXPECT_EQ(cutoff(HistoryRetention::thirtyDays, kNow), kNow - 2592000);
    EXPECT_FALSE(cutoff(HistoryRetention::forever, kNow));
}

TEST(HistoryPrivacyTest, RoundTripsAndReadsRepeatedIdsAsOne)
{
    // The two ids differ in letter case only and must be read as one. Writing gives the upper-case
    // form.
    const HistoryPrivacy privacy = HistoryPrivacy::fromJson(JsonValue(parsed(
        R"({"retention":30,"deleteAll":true,"deletedIDs":["0F8FAD5B-D9CB-469F-A165-70867728950E",
           "0f8fad5b-d9cb-469f-a165-70867728950e"],"extra":1})")));
    EXPECT_EQ(privacy.retention, HistoryRetention::thirtyDays);
    EXPECT_TRUE(privacy.deleteAll);
    EXPECT_EQ(privacy.deletedIDs.size(), 1u);
    EXPECT_EQ(privacy.toJson(),
        parsed(R"({"retention":30,"deleteAll":true,"deletedIDs":["0F8FAD5B-D9CB-469F-A165-70867728950E"]})"))
        << "an extra key is dropped at the next write";
    EXPECT_EQ(HistoryPrivacy::fromJson(JsonValue(privacy.toJson())), privacy);
}

TEST(HistoryPrivacyTest, TheDefaultKeepsEverythingWithNothingPending)
{
    const HistoryPrivacy none;
    EXPECT_EQ(none.retention, HistoryRetention::forever);
    EXPECT_FALSE(none.deleteAll);
    EXPECT_TRUE(none.deletedIDs.empty());
}

class HistoryPrivacyRefusals : public ::testing::TestWithParam<const char*> { };

TEST_P(HistoryPrivacyRefusals, RejectTheWholeRecord)
{
    EXPECT_THROW(HistoryPrivacy::fromJson(JsonValue(parsed(GetParam()))), JsonDecodingError);
}

// The refused records hold a retention outside the known values, a missing key, a null, a number
// written as text, a fraction, 0 in place of false, or a malformed id. One bad field is enough,
// and no default fills in for it.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryPrivacyRefusals,
    ::testing::Values(R"({"retention":14,"deleteAll":false,"deletedIDs":[]})", R"({"retention":7,"deletedIDs":[]})",
        R"({"retention":7,"deleteAll":null,"deletedIDs":[]})", R"({"retention":"7","deleteAll":false,"deletedIDs":[]})",
        R"({"retention":7.5,"deleteAll":false,"deletedIDs":[]})", R"({"retention":7,"deleteAll":0,"deletedIDs":[]})",
        R"({"retention":7,"deleteAll":false})", R"({"retention":7,"deleteAll":false,"deletedIDs":["not-a-uuid"]})",
        R"({"deleteAll":false,"deletedIDs":[]})"));

TEST(HistoryPrivacyTest, EveryRetentionValueDecodes)
{
    // The enum's underlying values are the numbers stored in the file, so renumbering it would
    // change how existing records are read.
    for (int raw : { 0, 7, 30, 90 }) {
        const Json doc = { { "retention", raw }, { "deleteAll", false }, { "deletedIDs", Json::array() } };
        EXPECT_EQ(int(HistoryPrivacy::fromJson(JsonValue(doc)).retention), raw);
    }
}

} // namespace
