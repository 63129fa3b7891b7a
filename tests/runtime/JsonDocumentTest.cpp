/*
 * Holds JsonDocument against parseJson, the parser that builds a Json tree, by giving both the
 * same bytes. They must agree on which texts are accepted, on the value of integers wider than 64
 * bits, on repeated names and on the depth of nesting. Where values are compared, the tree
 * supplies the expected ones. The last tests check that parsing leaves the caller's bytes alone
 * and that a JsonValue made from a tree outlives the objects it came through.
 */
#include "runtime/JsonDocument.h"
#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;

namespace {

struct Text {
    const char* name;
    // A std::string because some rows contain NUL bytes and pass their length explicitly; a plain
    // C string would end at the first NUL.
    std::string json;
    bool accepted;
};

class JsonDocumentTexts : public ::testing::TestWithParam<Text> { };

// The document parser stands in for the tree parser wherever records are decoded: both take
// and refuse the same texts.
TEST_P(JsonDocumentTexts, AreAcceptedExactlyAsTheTreeParserAcceptsThem)
{
    const QByteArray bytes = QByteArray::fromStdString(GetParam().json);
    const auto document = JsonDocument::parse(bytes);
    // Both parsers are compared with the flag of the row and not just with each other, so a change
    // that moves both in the same way still fails.
    EXPECT_EQ(document.ok(), GetParam().accepted);
    EXPECT_EQ(parseJson(bytes).ok(), GetParam().accepted);
    if (!document.ok()) {
        EXPECT_FALSE(document.error().message.isEmpty());
    }
}

// A NUL after a finished document ends the text, so "[1]" followed by a NUL and "]" is accepted,
// while a NUL inside a list or string is refused. 1e400 is too large for a double and is refused;
// 1e-400 is merely too small and is accepted. 18446744073709551616 is 2^64 and is accepted
// although no 64-bit integer holds it, but such a number does not excuse a leading zero or a
// second, malformed number. A byte order mark is skipped, and with nothing after it the text
// counts as empty.
INSTANTIATE_TEST_SUITE_P(Cases, JsonDocumentTexts,
    ::testing::Values(Text { "object", R"({"a":[1,-2.5e3,true,null,"x"]})", true },
        Text { "scalar", "\t\n\r 3 ", true }, Text { "byteOrderMark", "\xEF\xBB\xBF{\"a\":1}", true },
        Text { "byteOrderMarkOnly", "\xEF\xBB\xBF", false }, Text { "empty", "", false }, Text { "blank", "  ", false },
        Text { "trailingComma", "[1,2,]", false }, Text { "trailingText", R"({"a":1} x)", false },
        Text { "twoDocuments", "{}{}", false }, Text { "nulAfterDocument", std::string("{} \0\0", 5), true },
        Text { "textAfterNul", std::string("[1]\0]", 5), true },
        Text { "nulInDocument", std::string("[1\0]", 4), false },
        Text { "nulInString", std::string("[\"a\0\"]", 6), false }, Text { "notANumber", "NaN", false },
        Text { "leadingZero", "[01]", false }, Text { "bareFraction", "[1.]", false },
        Text { "plusSign", "[+1]", false }, Text { "doubleOverflow", "[1e400]", false },
        Text { "doubleUnderflow", "[1e-400]", true },
        Text { "integerBeyond64Bits", "[18446744073709551616,-9223372036854775809]", true },
        Text { "integerBeyond64BitsWithLeadingZero", "[018446744073709551616]", false },
        Text { "wideIntegerAndBadNumber", "[18446744073709551616,1.]", false }, Text { "unquotedKey", "{a:1}", false },
        Text { "singleQuotes", "['a']", false }, Text { "badUtf8", "[\"\xC0\xAF\"]", false },
        Text { "encodedSurrogate", "[\"\xED\xA0\x80\"]", false },
        Text { "loneSurrogateEscape", R"(["\ud800"])", false }, Text { "surrogatePair", R"(["\ud83d\ude00"])", true },
        Text { "controlCharacter", "[\"a\x01\"]", false }, Text { "escapedNul", R"(["\u0000"])", true },
        Text { "badEscape", R"(["\x"])", false }, Text { "unclosedString", R"(["abc)", false },
        Text { "unclosedArray", "[1,2", false }, Text { "upperCaseLiteral", "[TRUE]", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDocumentTest, IntegersBeyond64BitsReadAsTheTreeParserReadsThem)
{
    const QByteArray bytes = R"({"big":123456789012345678901234567890,"low":-9223372036854775809,)"
                             R"("max":18446744073709551615,"text":"123456789012345678901234567890"})";
    const auto document = JsonDocument::parse(bytes);
    ASSERT_TRUE(document);
    const Json tree = parseJson(bytes).value();
    const JsonObjectReader r(document->root());
    // A number too wide for 64 bits becomes a real, and its double must be exactly the one the
    // tree holds.
    EXPECT_EQ(r.raw().member("big")->type(), JsonValue::Type::real);
    EXPECT_EQ(r.number("big"), tree["big"].get<double>());
    EXPECT_EQ(r.number("low"), tree["low"].get<double>());
    // This is 2^64 - 1, the largest unsigned 64-bit value. It has to stay an integer, since a
    // double would round it to 2^64.
    EXPECT_EQ(r.raw().member("max")->unsignedInteger(), 18446744073709551615u);
    EXPECT_EQ(r.string("text"), QStringLiteral("123456789012345678901234567890")) << "strings are left alone";
}

// Today's tree keeps a repeated name once: in its first place, with its last value.
void expectMembersAsTheTree(const std::string& json)
{
    const QByteArray bytes = QByteArray::fromStdString(json);
    const auto document = JsonDocument::parse(bytes);
    ASSERT_TRUE(document);
    const Json tree = parseJson(bytes).value();
    const std::vector<JsonMember> members = document->root().members();
    // The loop below indexes members by the position in the tree, so a different count must stop
    // the function before it reads past the end.
    ASSERT_EQ(members.size(), tree.size());
    std::size_t i = 0;
    for (const auto& [name, value] : tree.items()) {
        EXPECT_EQ(members[i].name, name);
        EXPECT_EQ(members[i].value.integer(), value.get<qint64>()) << name;
        // Looking a name up must give the same value as listing the members, also for a name that
        // was repeated.
        EXPECT_EQ(document->root().member(name)->integer(), value.get<qint64>()) << name;
        ++i;
    }
}

TEST(JsonDocumentTest, ARepeatedNameKeepsItsFirstPlaceAndItsLastValue)
{
    // The expected members are b=3, a=5, c=4: the places come from the first b and a, the values
    // from the last.
    expectMembersAsTheTree(R"({"b":1,"a":2,"b":3,"c":4,"a":5})");
    std::string many = "{";
    // Forty members over 25 names: k0 to k14 come twice and k15 to k24 once. The member added
    // after the loop gives k3 a third value, so it keeps the fourth place and goes from 3 to 28 to
    // 99. It also follows the comma that the loop leaves behind.
    for (int i = 0; i < 40; ++i)
        many += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
    many += "\"k3\":99}";
    expectMembersAsTheTree(many);
}

TEST(JsonDocumentTest, NestingDeeperThanTheLimitIsRefused)
{
    // A depth of 2 gives "[[]]". The accepted depth of 1024 and the refused 1025 pin the limit to
    // the exact level.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_TRUE(JsonDocument::parse(nested(1024)));
    EXPECT_FALSE(JsonDocument::parse(nested(1025)));
    EXPECT_FALSE(JsonDocument::parse(nested(200000)));
    // The tree takes the same depths: deeper ones would overflow the stack when copied.
    EXPECT_TRUE(parseJson(nested(1024)).ok());
    EXPECT_FALSE(parseJson(nested(1025)).ok());
    EXPECT_FALSE(parseJson(nested(200000)).ok());
}

TEST(JsonDocumentTest, TheCallersBytesAreLeftAsTheyWere)
{
    const QByteArray original = R"({"a":"b"})";
    QByteArray shared = original;
    ASSERT_TRUE(JsonDocument::parse(shared));
    EXPECT_EQ(shared, original);
    EXPECT_EQ(shared.size(), original.size());

    const char raw[] = R"({"a":"b"})";
    // fromRawData makes no copy, so a parser that wrote into its input would change raw itself.
    // The size leaves out the terminating NUL of the array.
    ASSERT_TRUE(JsonDocument::parse(QByteArray::fromRawData(raw, qsizetype(sizeof raw - 1))));
    EXPECT_STREQ(raw, R"({"a":"b"})");
}

TEST(JsonDocumentTest, AValueMadeFromATreeKeepsItsOwnCopy)
{
    const Json tree = { { "names", { "a", "b" } }, { "n", 2 } };
    // The reader and the JsonValue made from tree are temporaries that end with this statement.
    // The loop below works only if names keeps its data alive by itself.
    const JsonValue names = JsonObjectReader(JsonValue(tree)).array("names");
    std::vector<QString> read;
    for (const JsonValue name : names)
        read.push_back(name.string());
    EXPECT_EQ(read, (std::vector<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    // The throw comes from making the JsonValue, before anything is read from it.
    EXPECT_THROW(JsonValue(Json { { "n", std::nan("") } }), JsonDecodingError) << "a file can hold no such number";
}

} // namespace
