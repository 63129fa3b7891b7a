/*
 * Checks how sync records are read from JSON and written back, and which scope each value kind
 * belongs to. Small builders splice raw fragments into JSON text, so a row can hold malformed
 * input that a typed value could not express. Mutations, adoptions and deletions go through one
 * shared template, which expects either a JsonDecodingError or a round trip with an exact key set.
 * The single tests cover what the template cannot tell, such as inequality, letter case and which
 * error is thrown.
 */
#include "SyncFixtures.h"

#include "sync/engine/HistoryEnrollment.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncMutation.h"
#include "sync/engine/SyncPrivacyDeletion.h"
#include "sync/engine/SyncRemoteAdoption.h"
#include "sync/engine/SyncScope.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The quotes are part of the text, so both ids can be spliced into JSON as they stand, as members
// or as array elements.
const std::string kA = "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"";
const std::string kB = "\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\"";
const std::string kFingerprint = "\"" + std::string(64, 'a') + "\"";

std::set<std::string> keysOf(const Json& object)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

struct JsonRow {
    const char* name;
    std::string text;
    // Keys the encoding writes, when the row decodes.
    std::set<std::string> keys;
};

// Each decoding row is encoded again and decoded back equal, with exactly its keys.
// A row without keys must fail to decode.
template <class T> void expectDecodesOrRefuses(const JsonRow& row)
{
    if (row.keys.empty()) {
        EXPECT_THROW(T::fromJson(json(row.text)), JsonDecodingError);
        return;
    }
    const T decoded = T::fromJson(json(row.text));
    const Json encoded = decoded.toJson();
    // The exact set catches a lost member as well as one written needlessly, such as an optional
    // that was null in the input. Member order plays no part.
    EXPECT_EQ(keysOf(encoded), row.keys);
    EXPECT_EQ(T::fromJson(JsonValue(encoded)), decoded);
}

class MutationJson : public ::testing::TestWithParam<JsonRow> { };

TEST_P(MutationJson, DecodesOrRefuses)
{
    expectDecodesOrRefuses<SyncMutation>(GetParam());
}

// The fragments go in unchecked: rest must bring its own leading comma, because it lands just
// before the closing brace. The base is text rather than a number so that 1.0 or a quoted "1"
// reaches the decoder unaltered.
std::string mutation(const std::string& action, const std::string& rest = "", const std::string& base = "0")
{
    return "{\"id\":" + kA + ",\"accountID\":" + kB + ",\"recordID\":" + kA
        + ",\"kind\":\"vocabulary\",\"baseRevision\":" + base + ",\"action\":" + action + rest + "}";
}

const std::set<std::string> kMutationKeys = { "id", "accountID", "recordID", "kind", "baseRevision", "action" };
const std::string kPut = R"({"put":{"_0":{"vocabulary":{"spoken":"a","written":"b"}}}})";
const std::string kExpected = R"(,"expectedValue":{"vocabulary":{"spoken":"a","written":"b"}})";

std::set<std::string> with(std::set<std::string> keys, const std::string& key)
{
    keys.insert(key);
    return keys;
}

// The keys show what survives a round trip: expectedValue is written when present but dropped when
// null, and an unknown member is ignored. Exactly one action is accepted, and the kind must match
// in case. 18446744073709551616 is 2 to the 64th, one more than even an unsigned 64-bit integer
// can hold. The lambda makes the row's name the test name, so names must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Cases, MutationJson,
    ::testing::Values(JsonRow { "put", mutation(kPut), kMutationKeys },
        JsonRow {
            "deleteWithExpected", mutation(R"({"delete":{}})", kExpected, "4"), with(kMutationKeys, "expectedValue") },
        JsonRow { "restoreNullExpected", mutation(R"({"restore":{}})", R"(,"expectedValue":null)"), kMutationKeys },
        JsonRow { "unknownKeyIgnored", mutation(kPut, R"(,"later":1)"), kMutationKeys },
        JsonRow { "lowerCaseIds", mutation(kPut), kMutationKeys },
        JsonRow { "twoActions", mutation(R"({"delete":{},"restore":{}})"), {} },
        JsonRow { "revisionAsDouble", mutation(kPut, "", "1.0"), {} },
        JsonRow { "revisionBeyond64Bits", mutation(kPut, "", "18446744073709551616"), {} },
        JsonRow { "revisionAsText", mutation(kPut, "", "\"1\""), {} },
        JsonRow { "kindInOtherCase",
            "{\"id\":" + kA + ",\"accountID\":" + kB + ",\"recordID\":" + kA
                + ",\"kind\":\"Vocabulary\",\"baseRevision\":0,\"action\":" + kPut + "}",
            {} },
        JsonRow { "missingAction",
            "{\"id\":" + kA + ",\"accountID\":" + kB + ",\"recordID\":" + kA
                + ",\"kind\":\"vocabulary\",\"baseRevision\":0}",
            {} }),
    [](const auto& info) { return std::string(info.param.name); });

class AdoptionJson : public ::testing::TestWithParam<JsonRow> { };

TEST_P(AdoptionJson, DecodesOrRefuses)
{
    expectDecodesOrRefuses<SyncRemoteAdoption>(GetParam());
}

std::string adoption(const std::string& rest = "")
{
    return "{\"id\":" + kA + ",\"recordID\":" + kB
        + ",\"kind\":\"writingPreferences\",\"remoteRevision\":3,\"nativeFingerprint\":" + kFingerprint + rest + "}";
}

const std::set<std::string> kAdoptionKeys = { "id", "recordID", "kind", "remoteRevision", "nativeFingerprint" };

// Null optionals read as absent and are not written again, whereas false is a value and keeps its
// key. The revision map is a flat array in which ids and revisions alternate: kA, 2, kB, 3 gives
// two entries, while kA, 2, kB is refused because the last id has no revision. An object in place
// of the array is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, AdoptionJson,
    ::testing::Values(JsonRow { "bare", adoption(), kAdoptionKeys },
        JsonRow { "nullsReadAbsent",
            adoption(R"(,"permitsDeviceDownload":null,"chosenWritingStyle":null,"writingPauseRevisions":null)"),
            kAdoptionKeys },
        JsonRow { "downloadFalseKept", adoption(R"(,"permitsDeviceDownload":false)"),
            with(kAdoptionKeys, "permitsDeviceDownload") },
        JsonRow { "writingChoice",
            adoption(",\"supersededWritingRevisions\":[" + kA + ",2," + kB
                + ",3],\"chosenWritingStyle\":\"email\",\"pausesLibraryAfterWritingChoice\":true,"
                  "\"writingPauseRevisions\":["
                + kB + ",3]"),
            { "id", "recordID", "kind", "remoteRevision", "nativeFingerprint", "supersededWritingRevisions",
                "chosenWritingStyle", "pausesLibraryAfterWritingChoice", "writingPauseRevisions" } },
        JsonRow { "mapOfOddLength", adoption(",\"supersededWritingRevisions\":[" + kA + ",2," + kB + "]"), {} },
        JsonRow { "mapRevisionAsDouble", adoption(",\"supersededWritingRevisions\":[" + kA + ",2.0]"), {} },
        JsonRow { "mapKeyNotAUuid", adoption(R"(,"supersededWritingRevisions":["x",2])"), {} },
        JsonRow { "mapAsObject", adoption(R"(,"supersededWritingRevisions":{})"), {} },
        JsonRow { "unknownStyle", adoption(R"(,"chosenWritingStyle":"loud")"), {} },
        JsonRow { "withoutFingerprint",
            "{\"id\":" + kA + ",\"recordID\":" + kB + ",\"kind\":\"emoji\",\"remoteRevision\":3}", {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncRemoteAdoptionTest, DownloadFalseDiffersFromAbsent)
{
    const SyncRemoteAdoption absent = SyncRemoteAdoption::fromJson(json(adoption()));
    SyncRemoteAdoption withFalse = absent;
    withFalse.permitsDeviceDownload = false;
    // Absent and false must stay apart in memory too. If equality treated them alike, comparing
    // the values after a round trip could not reveal a lost false.
    EXPECT_NE(absent, withFalse);
    EXPECT_EQ(withFalse.toJson()["permitsDeviceDownload"], Json(false));
}

TEST(SyncRemoteAdoptionTest, AMapOfTwoEntriesIsAnArrayOfFour)
{
    const SyncRemoteAdoption a
        = SyncRemoteAdoption::fromJson(json(adoption(",\"supersededWritingRevisions\":[" + kA + ",2," + kB + ",3]")));
    // Two entries with an id and a revision each make four elements; an array of pairs would have
    // size 2.
    EXPECT_EQ(a.toJson()["supersededWritingRevisions"].size(), 4u);
}

class DeletionJson : public ::testing::TestWithParam<JsonRow> { };

TEST_P(DeletionJson, DecodesOrRefuses)
{
    expectDecodesOrRefuses<SyncPrivacyDeletion>(GetParam());
}

// The base parameter holds the whole member, comma included, so a row can leave the key out
// altogether.
std::string deletion(const std::string& rest = "", const std::string& base = ",\"baseRevision\":4")
{
    return "{\"id\":" + kA + ",\"recordID\":" + kB + ",\"kind\":\"snippet\"" + base + rest + "}";
}

const std::set<std::string> kDeletionKeys = { "id", "recordID", "kind", "baseRevision" };

INSTANTIATE_TEST_SUITE_P(Cases, DeletionJson,
    ::testing::Values(JsonRow { "withoutReceipt", deletion(), kDeletionKeys },
        JsonRow { "nullReceipt", deletion(R"(,"receipt":null)"), kDeletionKeys },
        JsonRow { "withReceipt",
            deletion(",\"receipt\":{\"accountID\":" + kA + ",\"id\":" + kB + ",\"status\":\"purged\",\"revision\":5}"),
            with(kDeletionKeys, "receipt") },
        JsonRow { "withoutBaseRevision", deletion("", ""), {} }),
    [](const auto& info) { return std::string(info.param.name); });

// A receipt that reads but does not fit its status is the transport's refusal, also on disk.
TEST(SyncPrivacyDeletionTest, AReceiptOfAnotherShapeIsAnInvalidResponse)
{
    // The mismatch is a status of notFound together with a revision. Each member is readable by
    // itself, so this must not surface as a JsonDecodingError.
    const std::string text
        = deletion(",\"receipt\":{\"accountID\":" + kA + ",\"id\":" + kB + ",\"status\":\"notFound\",\"revision\":5}");
    // EXPECT_THROW would check only the exception's type, but the failure it carries matters here.
    // ADD_FAILURE runs only when nothing was thrown; an exception of another type leaves the test
    // body and fails it.
    try {
        SyncPrivacyDeletion::fromJson(json(text));
        ADD_FAILURE() << "decoded";
    } catch (const SyncHTTPFailureError& e) {
        EXPECT_EQ(e.failure(), SyncHTTPFailure::invalidResponse);
    }
}

TEST(SyncPrivacyDeletionTest, AReceiptMakesItUnequalAndSettled)
{
    const SyncPrivacyDeletion outstanding = SyncPrivacyDeletion::fromJson(json(deletion()));
    SyncPrivacyDeletion answered = outstanding;
    // Only the receipt differs between the two, and even one that says notFound settles the
    // deletion.
    answered.receipt = SyncPrivacyReceipt { uuid(1), uuid(2), SyncPrivacyReceipt::Status::notFound, {}, {} };
    EXPECT_TRUE(outstanding.isOutstanding());
    EXPECT_FALSE(answered.isOutstanding());
    EXPECT_NE(outstanding, answered);
}

TEST(HistoryEnrollmentTest, ReadsASetInAnyOrderAndCase)
{
    const HistoryEnrollment a = HistoryEnrollment::fromJson(json("{\"enrolled\":[" + kA + "," + kB + "]}"));
    // Lowering the quoted text leaves the quotes untouched, so the result is still a JSON string.
    // The two ids also swap places below.
    QString lower = QString::fromStdString(kB).toLower();
    const HistoryEnrollment b
        = HistoryEnrollment::fromJson(json("{\"enrolled\":[" + lower.toStdString() + "," + kA + "]}"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(HistoryEnrollment::fromJson(JsonValue(a.toJson())), a);
    // The enrolled member is required: without it the object is refused rather than read as an
    // empty set.
    EXPECT_THROW(HistoryEnrollment::fromJson(json("{}")), JsonDecodingError);
}

TEST(SyncScopeTest, EveryKindHasItsScope)
{
    const std::vector<std::pair<SyncValue::Kind, SyncScope>> table = {
        { SyncValue::Kind::vocabulary, SyncScope::library },
        { SyncValue::Kind::snippet, SyncScope::library },
        { SyncValue::Kind::writingPreferences, SyncScope::library },
        { SyncValue::Kind::dictation, SyncScope::history },
        { SyncValue::Kind::learnedSpelling, SyncScope::library },
        { SyncValue::Kind::emoji, SyncScope::preferences },
    };
    for (const auto& [kind, scope] : table)
        EXPECT_EQ(scopeOf(kind), scope) << rawValue(kind).toStdString();
    // Raw values match in exact case, and an unknown one gives nullopt instead of an exception.
    EXPECT_EQ(fromRawValue<SyncScope>(std::string_view("history")), SyncScope::history);
    EXPECT_EQ(fromRawValue<SyncScope>(std::string_view("History")), std::nullopt);
}

TEST(SyncRecordRevisionTest, OnlyAJsonIntegerOf64BitsIsARevision)
{
    const std::string head = "{\"id\":" + kA + ",\"kind\":\"snippet\",\"revision\":";
    const std::string tail = ",\"state\":{\"purged\":{}}}";
    // 9223372036854775807 is the largest signed 64-bit value, 2 to the 63rd minus 1. The last
    // check uses one more, which must be refused rather than wrap to a negative revision or be
    // rounded as a double.
    EXPECT_EQ(SyncRecord::fromJson(json(head + "9223372036854775807" + tail)).revision, 9223372036854775807LL);
    EXPECT_THROW(SyncRecord::fromJson(json(head + "1.0" + tail)), JsonDecodingError);
    EXPECT_THROW(SyncRecord::fromJson(json(head + "9223372036854775808" + tail)), JsonDecodingError);
}

} // namespace
