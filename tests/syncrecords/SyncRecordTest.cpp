/*
 * Checks the JSON form of SyncRecord and of the SyncValue it carries, in both directions. A value
 * is an object whose one key names its case. A record wraps such a value under "_0" inside its
 * active or deleted state, while purged carries none. Tables cover the accepted values and the
 * refused records; the single tests cover error text, leniency towards extra keys, id case and
 * equality. Most record texts come from one helper that varies only the state.
 */
#include "syncrecords/SyncRecord.h"
#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Kept in upper case because the lower-case id test compares encoded output with this exact text.
const char* kId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

// Inserts state as raw JSON, so a caller can pass an object, an empty object or even a quoted
// string. The kind stays vocabulary whatever value the state holds. That does not cause the
// refusals below, since a kind that disagrees with its value still decodes.
std::string recordWithState(const std::string& state)
{
    return std::string(R"({"id":")") + kId + R"(","kind":"vocabulary","revision":3,"state":)" + state + "}";
}

struct RoundTrip {
    const char* name;
    const char* value;
};

class SyncValueRoundTrips : public ::testing::TestWithParam<RoundTrip> { };

TEST_P(SyncValueRoundTrips, DecodeAndEncodeBackToTheSameObject)
{
    const Json json = parsed(GetParam().value);
    const SyncValue value = SyncValue::fromJson(JsonValue(json));
    // Comparing with the input catches a key that is lost, added or renamed. The next check
    // decodes the encoded form again and so relies on SyncValue's own equality.
    EXPECT_EQ(value.toJson(), json);
    EXPECT_EQ(SyncValue::fromJson(JsonValue(value.toJson())), value);
}

// The dictation without originalText must come back without that key, not with a null. The emoji
// rows cover empty containers as well as a map whose value is two code points, a thumb and a skin
// tone.
INSTANTIATE_TEST_SUITE_P(Cases, SyncValueRoundTrips,
    ::testing::Values(RoundTrip { "vocabulary", R"({"vocabulary":{"spoken":"open ai","written":"OpenAI"}})" },
        RoundTrip { "snippet", R"({"snippet":{"phrase":"sig","text":"Best,\nAda"}})" },
        RoundTrip { "writingPreferences", R"({"writingPreferences":{"style":"social"}})" },
        RoundTrip { "dictation", R"({"dictation":{"text":"hi","originalText":"hey","createdAt":1.5}})" },
        RoundTrip { "dictationWithoutOriginal", R"({"dictation":{"text":"hi","createdAt":2}})" },
        RoundTrip { "learnedSpelling", R"({"learnedSpelling":{"written":"Zoë"}})" },
        RoundTrip { "emptyEmoji", R"({"emoji":{"recents":[],"tones":{}}})" },
        RoundTrip { "emoji", R"({"emoji":{"recents":["👍","🎉"],"tones":{"👍":"👍🏽"}}})" }),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::string record;
};

class SyncRecordRefusals : public ::testing::TestWithParam<Refusal> { };

TEST_P(SyncRecordRefusals, FailToDecode)
{
    EXPECT_THROW(SyncRecord::fromJson(JsonValue(parsed(GetParam().record))), JsonDecodingError);
}

// Each row breaks one rule in a text that is still valid JSON, so the refusal comes from the
// record decoder and not from the parser. Kinds are matched exactly: both "Vocabulary" and
// "writing_preferences" are refused. A revision must be whole, so 1.5 is refused too.
INSTANTIATE_TEST_SUITE_P(Cases, SyncRecordRefusals,
    ::testing::Values(Refusal { "twoStates",
                          recordWithState(R"({"purged":{},"active":{"_0":{"learnedSpelling":{"written":"a"}}}})") },
        Refusal { "noState", recordWithState("{}") }, Refusal { "stateNotAnObject", recordWithState(R"("purged")") },
        Refusal { "activeWithoutValue", recordWithState(R"({"active":{}})") },
        Refusal { "deletedWithoutTime", recordWithState(R"({"deleted":{"_0":{"learnedSpelling":{"written":"a"}}}})") },
        Refusal { "valueMissingAField", recordWithState(R"({"active":{"_0":{"vocabulary":{"spoken":"a"}}}})") },
        Refusal { "kindInOtherCase",
            std::string(R"({"id":")") + kId + R"(","kind":"Vocabulary","revision":1,"state":{"purged":{}}})" },
        Refusal { "snakeCaseKind",
            std::string(R"({"id":")") + kId + R"(","kind":"writing_preferences","revision":1,"state":{"purged":{}}})" },
        Refusal { "fractionalRevision",
            std::string(R"({"id":")") + kId + R"(","kind":"snippet","revision":1.5,"state":{"purged":{}}})" },
        Refusal { "unknownStyle", recordWithState(R"({"active":{"_0":{"writingPreferences":{"style":"loud"}}}})") },
        Refusal { "toneNotAString", recordWithState(R"({"active":{"_0":{"emoji":{"recents":[],"tones":{"a":1}}}}})") },
        Refusal { "badId", R"({"id":"nope","kind":"snippet","revision":1,"state":{"purged":{}}})" }),
    [](const auto& info) { return std::string(info.param.name); });

// Both payloads are empty and would be refused on their own account, so the exception type alone
// would not show that the number of case keys was the reason. Finding this message shows that the
// count is reported ahead of any payload error.
TEST(SyncRecordTest, TwoCaseKeysGiveTheOneKeyMessage)
{
    try {
        SyncRecord::fromJson(JsonValue(parsed(recordWithState(R"({"deleted":{},"active":{}})"))));
        FAIL() << "decoded";
    } catch (const JsonDecodingError& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid number of keys found, expected one."), std::string::npos);
    }
}

TEST(SyncRecordTest, StatesRoundTripAndUnknownKeysBesideTheCaseAreIgnored)
{
    // "later" is not a known case, so it does not count as a second key, unlike "active" beside
    // "deleted" in the test above.
    const Json deleted = parsed(
        recordWithState(R"({"deleted":{"_0":{"vocabulary":{"spoken":"a","written":"b"}},"at":12.25},"later":{}})"));
    const SyncRecord record = SyncRecord::fromJson(JsonValue(deleted));
    ASSERT_TRUE(std::holds_alternative<SyncRecord::Deleted>(record.state));
    // 12.25 has an exact binary form, so comparing the doubles directly is sound.
    EXPECT_EQ(std::get<SyncRecord::Deleted>(record.state).at, 12.25);
    // Compares records rather than JSON, so the check does not depend on what becomes of the
    // ignored key.
    EXPECT_EQ(SyncRecord::fromJson(JsonValue(record.toJson())), record);

    const SyncRecord purged = SyncRecord::fromJson(JsonValue(parsed(recordWithState(R"({"purged":{}})"))));
    EXPECT_EQ(purged.toJson()["state"], parsed(R"({"purged":{}})"));
    // Both records share id, kind and revision 3, so the state alone makes them differ.
    EXPECT_FALSE(purged == record);
}

// The kind is read from its own key and is not checked against the value: here it says dictation
// while the state holds emoji. Code that uses a decoded record cannot infer one from the other.
TEST(SyncRecordTest, AMismatchedKindStillDecodes)
{
    const SyncRecord record = SyncRecord::fromJson(JsonValue(parsed(std::string(R"({"id":")") + kId
        + R"(","kind":"dictation","revision":1,"state":{"active":{"_0":{"emoji":{"recents":[],"tones":{}}}}}})")));
    EXPECT_EQ(record.kind, SyncValue::Kind::dictation);
}

TEST(SyncRecordTest, LowerCaseIdsReadBackAndAreWrittenUpperCase)
{
    const SyncRecord record = SyncRecord::fromJson(JsonValue(parsed(
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","kind":"snippet","revision":1,"state":{"purged":{}}})")));
    EXPECT_EQ(record.toJson()["id"], kId);
}

TEST(SyncValueTest, EqualityIsCanonicalAndCountsTheCreationTime)
{
    // The first text stores é as one code unit and the second as e plus a combining accent, so
    // QString's own == would call them different. SyncValue must treat them as equal.
    const SyncValue composed(SyncValue::Dictation { QStringLiteral("caf\u00E9"), std::nullopt, 10 });
    const SyncValue decomposed(SyncValue::Dictation { QStringLiteral("cafe\u0301"), std::nullopt, 10 });
    const SyncValue later(SyncValue::Dictation { QStringLiteral("caf\u00E9"), std::nullopt, 11 });
    // An original text that is present, even a null QString, differs from std::nullopt.
    const SyncValue withOriginal(SyncValue::Dictation { QStringLiteral("caf\u00E9"), QString(), 10 });
    EXPECT_EQ(composed, decomposed);
    EXPECT_FALSE(composed == later);
    EXPECT_FALSE(composed == withOriginal);
    EXPECT_FALSE(SyncValue(SyncValue::LearnedSpelling { QStringLiteral("a") })
        == SyncValue(SyncValue::Vocabulary { QStringLiteral("a"), QStringLiteral("a") }));

    // The same equivalence must hold for the keys of the tones map, where a plain key lookup would
    // miss.
    const SyncValue tones(SyncValue::Emoji { {}, { { QStringLiteral("caf\u00E9"), QStringLiteral("x") } } });
    const SyncValue equivalentTones(SyncValue::Emoji { {}, { { QStringLiteral("cafe\u0301"), QStringLiteral("x") } } });
    EXPECT_EQ(tones, equivalentTones);
}

// A null is read as absent and is not written back, so such a dictation does not encode to its
// input text.
TEST(SyncValueTest, AnAbsentOrNullOriginalTextIsLeftOut)
{
    const SyncValue value
        = SyncValue::fromJson(JsonValue(parsed(R"({"dictation":{"text":"a","originalText":null,"createdAt":1}})")));
    EXPECT_FALSE(std::get<SyncValue::Dictation>(value.payload()).originalText);
    EXPECT_FALSE(value.toJson()["dictation"].contains("originalText"));
}

} // namespace
