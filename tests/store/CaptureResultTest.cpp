/*
 * Checks how a CaptureResult is read from JSON, compared and written back. Most tests start from
 * the smallest valid record and alter a copy of it, or from full(), which fills in the optional
 * fields as well. The PrivateStorage flag governs the sync origin on reading and on writing alike,
 * so a complete round trip needs it on both ways. Bad input throws while decoding, whereas a value
 * that JSON cannot express is reported only by the writer's result.
 */
#include "store/CaptureResult.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;

namespace {

// Holds just the required keys, so removing one makes the record invalid. The fraction .5 is exact
// in binary, which lets dates be compared without a tolerance.
constexpr const char* kMinimal
    = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"Hello there.","createdAt":788918400.5})";

const char* kOrigin
    = R"({"accountID":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","consentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","source":"selectedHistory"})";

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

// `valueJson` is JSON text, so a string needs its own quotes: R"("4.5")" gives a string, 4.5 a
// number. An existing key is replaced, and the base is parsed afresh each time, so rows do not
// affect one another.
Json withKey(const char* base, const std::string& key, const std::string& valueJson)
{
    Json doc = parsed(base);
    doc[key] = parsed(valueJson);
    return doc;
}

// Each optional gets a value, so a field lost in either direction breaks the equality checks. The
// negative recognition time shows that numbers are kept as given and not clamped.
CaptureResult full()
{
    CaptureResult c = CaptureResult::fromJson(JsonValue(parsed(kMinimal)));
    c.originalText = QStringLiteral("hello there");
    c.cleanupState = QStringLiteral("original:incompleteRecognition");
    c.cleanupMilliseconds = 1234;
    c.stopRequestedAt = 788918399.25;
    c.recognitionMilliseconds = -5;
    c.recognitionLocale = QStringLiteral("en_US");
    c.recordingSeconds = 4.75;
    c.localSyncOrigin = CaptureSyncOrigin::fromJson(JsonValue(parsed(kOrigin)));
    c.cleanupStyle = QStringLiteral("email");
    c.cleanupErrorKind = QStringLiteral("timeout");
    return c;
}

TEST(CaptureResultTest, AMinimalRecordKeepsExactlyItsThreeKeys)
{
    const CaptureResult c = CaptureResult::fromJson(JsonValue(parsed(kMinimal)));
    EXPECT_FALSE(c.originalText || c.cleanupState || c.cleanupMilliseconds || c.stopRequestedAt
        || c.recognitionMilliseconds || c.recognitionLocale || c.recordingSeconds || c.localSyncOrigin || c.cleanupStyle
        || c.cleanupErrorKind);
    // Absent fields must be left out altogether; writing them as null would make the documents
    // differ.
    EXPECT_EQ(c.toJson(PrivateStorage::on), parsed(kMinimal));
}

TEST(CaptureResultTest, EveryFieldRoundTripsUnderTheFlag)
{
    const CaptureResult c = full();
    const CaptureResult back = CaptureResult::fromJson(JsonValue(c.toJson(PrivateStorage::on)), PrivateStorage::on);
    EXPECT_EQ(back, c);
    // Checked apart from the record comparison, which would not notice a lost field if operator==
    // itself overlooked it.
    EXPECT_EQ(back.cleanupMilliseconds, 1234);
    EXPECT_EQ(back.recordingSeconds, 4.75);
}

// A long history repeats its labels, and many a text stays as it was recognised: decoded
// records hold each such string once, and still encode to the bytes they were read from.
TEST(CaptureResultTest, DecodedRecordsShareRepeatedLabelsAndAnUnchangedText)
{
    CaptureResult first = full();
    // Only the first record has an original text equal to its text. In the second, "hello there"
    // differs from "Hello there.", so there is nothing to share.
    first.originalText = first.text;
    CaptureResult second = full();
    second.id = QUuid::createUuid();
    const auto decoded = [](const CaptureResult& c) {
        return CaptureResult::fromJson(JsonValue(c.toJson(PrivateStorage::on)), PrivateStorage::on);
    };
    // Each decode starts from a JSON document of its own, so storage shared between `a` and `b`
    // must come from the decoder and not from a common source.
    const CaptureResult a = decoded(first);
    const CaptureResult b = decoded(second);
    EXPECT_TRUE(a.originalText->sharesBytesWith(a.text));
    EXPECT_FALSE(b.originalText->sharesBytesWith(b.text));
    // Compares buffer addresses and not contents: equal text held in two separate buffers would
    // fail.
    for (const auto label : { &CaptureResult::cleanupState, &CaptureResult::recognitionLocale,
             &CaptureResult::cleanupStyle, &CaptureResult::cleanupErrorKind })
        EXPECT_EQ((a.*label)->constData(), (b.*label)->constData());
    EXPECT_EQ(JsonWriter::write(a.toJson(PrivateStorage::on)).value(), JsonWriter::write(first.toJson(PrivateStorage::on)).value());
    EXPECT_EQ(JsonWriter::write(b.toJson(PrivateStorage::on)).value(), JsonWriter::write(second.toJson(PrivateStorage::on)).value());
}

TEST(CaptureResultTest, TheSyncOriginStaysInsideThePrivateFile)
{
    const CaptureResult c = full();
    const Json flagged = c.toJson(PrivateStorage::on);
    const Json shared = c.toJson(PrivateStorage::off);
    EXPECT_TRUE(flagged.contains("localSyncOrigin"));
    EXPECT_FALSE(shared.contains("localSyncOrigin"));

    // The document does contain the origin here; reading without the flag ignores it instead of
    // failing.
    const CaptureResult readWithoutFlag = CaptureResult::fromJson(JsonValue(flagged), PrivateStorage::off);
    EXPECT_FALSE(readWithoutFlag.localSyncOrigin);
    EXPECT_FALSE(readWithoutFlag == c) << "records that differ only in their origin are unequal";

    // Without the flag the origin is not even read, so a damaged one does no harm.
    const Json damaged = withKey(kMinimal, "localSyncOrigin", R"({"source":"Remote"})");
    EXPECT_NO_THROW(CaptureResult::fromJson(JsonValue(damaged), PrivateStorage::off));
    EXPECT_THROW(CaptureResult::fromJson(JsonValue(damaged), PrivateStorage::on), JsonDecodingError);
}

// Values at the edges of what a file holds read back present and are written as they were read.
TEST(CaptureResultTest, EdgeValuesReadBackPresentAndWriteTheSameBytes)
{
    // Zero and the empty string are values, not absence. The integers are the two ends of the
    // signed 64-bit range, and the last number is the largest finite double.
    const std::pair<const char*, const char*> cases[] = { { "originalText", R"("")" },
        { "cleanupMilliseconds", "0" }, { "cleanupMilliseconds", "-9223372036854775808" },
        { "recognitionMilliseconds", "9223372036854775807" }, { "stopRequestedAt", "0.5" },
        { "recordingSeconds", "0" }, { "recordingSeconds", "1.7976931348623157e308" } };
    for (const auto& [key, value] : cases) {
        const Json doc = withKey(kMinimal, key, value);
        const CaptureResult c = CaptureResult::fromJson(JsonValue(doc));
        // Catches a zero or an empty string being treated as absent and dropped on writing.
        EXPECT_TRUE(c.toJson().contains(key)) << key << " " << value;
        EXPECT_EQ(JsonWriter::write(c.toJson()).value(), JsonWriter::write(doc).value()) << key << " " << value;
        EXPECT_EQ(CaptureResult::fromJson(JsonValue(c.toJson())), c) << key << " " << value;
    }
}

TEST(CaptureResultTest, ALowerCaseIdReadsBackAndIsWrittenUpperCase)
{
    // IDs are compared as UUID values, so the case of the input does not matter; writing always
    // gives upper case.
    Json doc = parsed(kMinimal);
    doc["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const CaptureResult lower = CaptureResult::fromJson(JsonValue(doc));
    EXPECT_EQ(lower, CaptureResult::fromJson(JsonValue(parsed(kMinimal))));
    EXPECT_EQ(lower.toJson()["id"], "0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(CaptureResultTest, NullOptionalsAndUnknownKeysReadAsAbsent)
{
    Json doc = withKey(kMinimal, "originalText", "null");
    doc["later"] = Json::object({ { "x", 1 } });
    const CaptureResult c = CaptureResult::fromJson(JsonValue(doc));
    EXPECT_FALSE(c.originalText);
    // Unknown keys do not stop a record from being read, but they are not carried along: writing
    // it again loses them.
    EXPECT_FALSE(c.toJson().contains("later"));
}

struct Refusal {
    const char* name;
    Json document;
    // Rows with a faulty origin need the flag on, since without it the origin is not looked at and
    // the record would decode.
    PrivateStorage flag;
};

class CaptureResultRefusals : public ::testing::TestWithParam<Refusal> { };

// One bad field rejects the record as a whole, even an optional one; it is not quietly read as
// absent.
TEST_P(CaptureResultRefusals, FailTheWholeRecord)
{
    EXPECT_THROW(CaptureResult::fromJson(JsonValue(GetParam().document), GetParam().flag), JsonDecodingError);
}

Json without(const char* key)
{
    Json doc = parsed(kMinimal);
    doc.erase(key);
    return doc;
}

// Changes one key of an otherwise valid origin, so the refusal can only come from that key.
Json originWith(const std::string& key, const std::string& valueJson)
{
    Json origin = parsed(kOrigin);
    origin[key] = parsed(valueJson);
    Json doc = parsed(kMinimal);
    doc["localSyncOrigin"] = origin;
    return doc;
}

// Nothing is converted: a date or a duration given as a string is refused, and so is 1.5 for whole
// milliseconds. 9223372036854775808 is one past the signed 64-bit maximum, which itself is
// accepted in the edge cases above. QUuid would parse the braced ID, so the decoder has to be
// stricter than QUuid. Null is refused where a value is required, as with `text` or an origin's
// `consentID`.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureResultRefusals,
    ::testing::Values(Refusal { "missingId", without("id"), PrivateStorage::off },
        Refusal { "missingText", without("text"), PrivateStorage::off },
        Refusal { "missingCreatedAt", without("createdAt"), PrivateStorage::off },
        Refusal { "nullText", withKey(kMinimal, "text", "null"), PrivateStorage::off },
        Refusal { "dateAsText", withKey(kMinimal, "createdAt", R"("788918400")"), PrivateStorage::off },
        Refusal { "idNotAUuid", withKey(kMinimal, "id", R"("0F8FAD5B")"), PrivateStorage::off },
        Refusal {
            "bracedId", withKey(kMinimal, "id", R"("{0F8FAD5B-D9CB-469F-A165-70867728950E}")"), PrivateStorage::off },
        Refusal { "optionalOfWrongType", withKey(kMinimal, "recordingSeconds", R"("4.5")"), PrivateStorage::off },
        Refusal { "fractionalMilliseconds", withKey(kMinimal, "cleanupMilliseconds", "1.5"), PrivateStorage::off },
        Refusal { "millisecondsOutOfRange", withKey(kMinimal, "recognitionMilliseconds", "9223372036854775808"),
            PrivateStorage::off },
        Refusal { "localeAsNumber", withKey(kMinimal, "recognitionLocale", "1"), PrivateStorage::off },
        Refusal { "sourceInOtherCase", originWith("source", R"("Remote")"), PrivateStorage::on },
        Refusal { "unknownSource", originWith("source", R"("imported")"), PrivateStorage::on },
        Refusal { "originWithoutConsent", originWith("consentID", "null"), PrivateStorage::on },
        Refusal { "originAccountNotAUuid", originWith("accountID", R"("me")"), PrivateStorage::on }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureResultTest, EqualityIsCanonicalAndNumeric)
{
    CaptureResult a = full();
    CaptureResult b = full();
    // The same word with a single é and with e plus a combining accent. The code units differ, but
    // the two are canonically equivalent and count as equal text.
    a.text = QStringLiteral("Caf\u00E9");
    b.text = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);

    b.cleanupStyle.reset();
    EXPECT_FALSE(a == b);

    CaptureResult nan = full();
    // NaN differs even from itself, so such a record is not equal to itself, and an equality
    // search would not find it.
    nan.recordingSeconds = std::nan("");
    EXPECT_FALSE(nan == nan) << "a recording time that is not a number equals nothing";
}

TEST(CaptureResultTest, ANonFiniteRecordingTimeCannotBeWritten)
{
    CaptureResult c = full();
    c.recordingSeconds = INFINITY;
    // JSON has no notation for infinity. Building the document still works; it is the writer that
    // refuses, through its result and not by throwing.
    EXPECT_FALSE(JsonWriter::write(c.toJson()).ok());
}

TEST(CaptureResultTest, SourcesAreExactStrings)
{
    EXPECT_EQ(fromRawValue<CaptureSyncOrigin::Source>(QStringLiteral("newDictation")),
        CaptureSyncOrigin::Source::newDictation);
    EXPECT_EQ(fromRawValue<CaptureSyncOrigin::Source>(QStringLiteral("remote")), CaptureSyncOrigin::Source::remote);
    // Matching is case-sensitive, and an unknown name gives an empty result here; when a whole
    // record is decoded, the same mismatch becomes a JsonDecodingError.
    EXPECT_FALSE(fromRawValue<CaptureSyncOrigin::Source>(QStringLiteral("NewDictation")));
    EXPECT_EQ(rawValue(CaptureSyncOrigin::Source::selectedHistory), QStringLiteral("selectedHistory"));
}

} // namespace
