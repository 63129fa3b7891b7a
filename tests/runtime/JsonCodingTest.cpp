/*
 * Checks how JSON values become typed records and how records, lists and enum values become JSON
 * again. Decoding goes through a JsonObjectReader laid over a JsonValue, and a refusal arrives as
 * a JsonDecodingError that carries a kind and the path of the key at fault. The table of refusals
 * sends each document through the same list-of-records decoding, so a row needs just a text, a
 * kind and a path. Some tests start from Json::parse and others from JsonDocument::parse, so a
 * JsonValue from either source is read.
 */
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/RawValueEnum.h"

#include <gtest/gtest.h>

using namespace cantomelle;

enum class Colour { red, deepBlue };

// Ties each enumerator to its exact spelling in JSON. The length of the array is written out, so a
// new Colour needs both a new pair and a larger count.
template <> struct cantomelle::RawValueCases<Colour> {
    static constexpr std::array<RawValueCase<Colour>, 2> cases { { { Colour::red, "red" },
        { Colour::deepBlue, "deepBlue" } } };
};

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

// The fields are filled by position in decodeRecord, so their order here and the order of the
// reads there must change together.
struct Record {
    QUuid id;
    QString text;
    std::optional<qint64> count;
};

Record decodeRecord(const JsonValue& v)
{
    JsonObjectReader r(v);
    // Values in a braced list are evaluated from left to right, so id is read before text and text
    // before count. With several bad keys, the first in this order decides which error is thrown.
    return {r.uuid("id"), r.string("text"), r.optionalInteger("count")};
}

TEST(JsonCodingTest, UuidsAreWrittenUpperCaseAndReadInEitherCaseOnly)
{
    const auto id = parseUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    ASSERT_TRUE(id);
    EXPECT_EQ(uuidString(*id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(parseUuid(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), id);
    // Each text breaks the 8-4-4-4-12 form in one way: braces, no hyphens, eleven digits in the
    // last group, a letter that is no hex digit, nothing at all. QUuid::fromString takes the
    // braced form, so parseUuid has to be stricter than Qt.
    for (const char* bad : {"{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5bd9cb469fa16570867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950g", ""})
        EXPECT_FALSE(parseUuid(QString::fromLatin1(bad))) << bad;
}

TEST(JsonCodingTest, OptionalKeysAreAbsentWhenMissingOrNull)
{
    // Beside the null count there is a key that decodeRecord does not ask for. Decoding still
    // succeeds, so unknown keys are no error.
    const JsonValue doc(parsed(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"hi","count":null,"extra":1})"));
    auto a = decodeRecord(doc);
    EXPECT_FALSE(a.count);
    Json out = {{"id", toJson(a.id)}};
    // An empty optional leaves the key out altogether; it does not write null.
    putOptional(out, "count", a.count);
    EXPECT_FALSE(out.contains("count"));
}

struct Refusal {
    const char* name;
    const char* document;
    JsonDecodingError::Kind kind;
    // The path from the root of the document, with keys joined by dots and list positions counted
    // from zero in brackets: "items[1].text" is the text of the second element.
    const char* key;
};

class JsonCodingRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(JsonCodingRefusals, FailWithAnErrorThatNamesTheKey)
{
    const Refusal& c = GetParam();
    const auto doc = JsonDocument::parse(QByteArray(c.document));
    // The texts in the table have to be well-formed JSON. Stopping here keeps a parse failure
    // apart from the decoding refusal that the row is about.
    ASSERT_TRUE(doc) << doc.error().message.toStdString();
    try {
        JsonObjectReader r(doc->root());
        // decodeRecord names just its own keys, such as "text", so the "items[0]." in front of an
        // expected path is not written by it.
        r.list<Record>("items", decodeRecord);
        FAIL() << "decoded";
    } catch (const JsonDecodingError& e) {
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.key().toStdString(), c.key);
    }
}

// A required key that is null counts as missing, not as a wrong type. An integer is judged by how
// it is written: 1.0 and 1e2 are whole numbers, yet both are invalid values like 1.5, while "3"
// and true are wrong types. 9223372036854775808 is 2^63, one more than qint64 can hold. When a key
// or a list is repeated, the last one is judged, even if an earlier one was good. The name of a
// row becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonCodingRefusals,
    ::testing::Values(
        Refusal{"missingRequired", R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}]})",
                JsonDecodingError::Kind::missingKey, "items[0].text"},
        Refusal{"nullRequired", R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":null}]})",
                JsonDecodingError::Kind::missingKey, "items[0].text"},
        Refusal{"wrongType", R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":5}]})",
                JsonDecodingError::Kind::wrongType, "items[0].text"},
        Refusal{"optionalOfWrongType",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":"3"}]})",
                JsonDecodingError::Kind::wrongType, "items[0].count"},
        Refusal{"fractionalInteger",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":1.5}]})",
                JsonDecodingError::Kind::invalidValue, "items[0].count"},
        Refusal{"integerWithAFractionOfZero",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":1.0}]})",
                JsonDecodingError::Kind::invalidValue, "items[0].count"},
        Refusal{"integerWithAnExponent",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":1e2}]})",
                JsonDecodingError::Kind::invalidValue, "items[0].count"},
        Refusal{"badUuid", R"({"items":[{"id":"not-a-uuid","text":"a"}]})", JsonDecodingError::Kind::invalidValue,
                "items[0].id"},
        Refusal{"notAList", R"({"items":{}})", JsonDecodingError::Kind::wrongType, "items"},
        Refusal{"elementNotAnObject", R"({"items":[3]})", JsonDecodingError::Kind::wrongType, "items[0]"},
        Refusal{"laterElementBad",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a"},{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}]})",
                JsonDecodingError::Kind::missingKey, "items[1].text"},
        Refusal{"uuidAsNumber", R"({"items":[{"id":7,"text":"a"}]})", JsonDecodingError::Kind::wrongType,
                "items[0].id"},
        Refusal{"integerAsBoolean",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":true}]})",
                JsonDecodingError::Kind::wrongType, "items[0].count"},
        Refusal{"integerBeyondSigned",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":9223372036854775808}]})",
                JsonDecodingError::Kind::invalidValue, "items[0].count"},
        Refusal{"integerBeyond64Bits",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","count":123456789012345678901234}]})",
                JsonDecodingError::Kind::invalidValue, "items[0].count"},
        Refusal{"repeatedKeyLastBad",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","text":5}]})",
                JsonDecodingError::Kind::wrongType, "items[0].text"},
        Refusal{"repeatedKeyLastNull",
                R"({"items":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","text":null}]})",
                JsonDecodingError::Kind::missingKey, "items[0].text"},
        Refusal{"repeatedListLastBad", R"({"items":[],"items":[3]})", JsonDecodingError::Kind::wrongType,
                "items[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonCodingTest, ARepeatedKeyCountsWithItsLastValue)
{
    // The first id, text and count would each be refused on their own. Decoding succeeds because a
    // later value replaces them before anything is checked.
    const auto doc = JsonDocument::parse(QByteArrayLiteral(
        R"({"id":"bad","text":5,"count":1.5,"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"b","count":null})"));
    ASSERT_TRUE(doc);
    const Record r = decodeRecord(doc->root());
    EXPECT_EQ(r.text, QStringLiteral("b"));
    EXPECT_FALSE(r.count) << "a later null leaves the optional absent";
}

TEST(JsonCodingTest, AStringListFailsOnAnyOtherElement)
{
    const Json good = parsed(R"({"names":["a","b"]})");
    EXPECT_EQ(JsonObjectReader(JsonValue(good)).strings("names"),
              (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // A null among the strings is neither skipped nor read as an empty string. The error names the
    // list and the position, here the second element.
    const Json bad = parsed(R"({"names":["a",null]})");
    try {
        JsonObjectReader(JsonValue(bad)).strings("names");
        FAIL() << "decoded";
    } catch (const JsonDecodingError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("names[1]"));
    }
}

TEST(JsonCodingTest, ListsEncodeInOrder)
{
    EXPECT_EQ(jsonArray(std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}), parsed(R"(["b","a"])"));
    // The function is applied to each element before it is stored, so 3 and 1 become 6 and 2 and
    // keep their order.
    EXPECT_EQ(jsonArray(std::vector<int>{3, 1}, [](int n) { return Json(n * 2); }), parsed("[6,2]"));
    // A list without elements is written as [] and not as null.
    EXPECT_EQ(jsonArray(std::vector<QString>{}), Json::array());
}

// putOptional is handed no encoder for this type, so toJson() has to supply its JSON form. For
// reading, fromJson is passed to optionalDecode by hand.
struct Nested {
    qint64 n = 0;
    Json toJson() const { return {{"n", n}}; }
    static Nested fromJson(const JsonValue& v) { return {JsonObjectReader(v).integer("n")}; }
};

TEST(JsonCodingTest, OptionalNestedRecordsAreLeftOutAndNameTheirKeyInErrors)
{
    Json out = Json::object();
    putOptional(out, "inner", std::optional<Nested>());
    EXPECT_FALSE(out.contains("inner"));
    putOptional(out, "inner", std::optional<Nested>(Nested{4}));
    EXPECT_EQ(out, parsed(R"({"inner":{"n":4}})"));

    const Json doc = parsed(R"({"inner":{"n":4},"none":null,"bad":{"n":"x"}})");
    // The braces matter: with parentheses this line would declare a function r that takes a
    // JsonValue.
    const JsonObjectReader r { JsonValue(doc) };
    // A good value is decoded, while a null and an absent key both give an empty optional without
    // an error.
    EXPECT_EQ(r.optionalDecode("inner", Nested::fromJson)->n, 4);
    EXPECT_FALSE(r.optionalDecode("none", Nested::fromJson));
    EXPECT_FALSE(r.optionalDecode("missing", Nested::fromJson));
    try {
        // A value that is present but bad is not treated as absent. The error joins the outer key
        // to the inner one, which gives "bad.n".
        r.optionalDecode("bad", Nested::fromJson);
        FAIL() << "decoded";
    } catch (const JsonDecodingError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("bad.n"));
    }
}

TEST(JsonCodingTest, RawValuesNameCasesExactly)
{
    EXPECT_EQ(rawValue(Colour::deepBlue), QStringLiteral("deepBlue"));
    EXPECT_EQ(fromRawValue<Colour>(QStringLiteral("red")), Colour::red);
    // The match is case-sensitive, so "Red" finds no case and gives an empty result instead of an
    // error.
    EXPECT_FALSE(fromRawValue<Colour>(QStringLiteral("Red")));
    const Json doc = parsed(R"({"c":"deepBlue","d":"green","e":1})");
    const JsonObjectReader r { JsonValue(doc) };
    EXPECT_EQ(readRawValue<Colour>(r, "c"), Colour::deepBlue);
    // A string that names no case and a value that is no string both throw, whereas fromRawValue
    // just returns nothing.
    EXPECT_THROW(readRawValue<Colour>(r, "d"), JsonDecodingError);
    EXPECT_THROW(readRawValue<Colour>(r, "e"), JsonDecodingError);
}

} // namespace

