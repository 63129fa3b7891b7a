/*
 * Checks the limits on nesting, on elements per list or object and on parsed size that are applied
 * to a JSON text. brokenJsonLimit returns a message when a limit is broken and nothing otherwise,
 * and JsonDocument::parse with the same limits must refuse with that same message. Small helpers
 * build texts that stand on a limit, one step past it or far beyond it.
 */
#include "runtime/JsonLimits.h"
#include "runtime/JsonDocument.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Joins the copies with commas, so "0" three times gives "[0,0,0]". With braces as open and close
// and a key with its value as the element, the result is an object that repeats one key.
QByteArray repeated(const QByteArray& element, int count, const QByteArray& open = "[", const QByteArray& close = "]")
{
    QByteArray out = open;
    out.reserve(open.size() + qsizetype(count) * (element.size() + 1) + close.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.append(',');
        out.append(element);
    }
    return out + close;
}

// A depth of 2 gives {"a":{"a":1}}.
QByteArray nestedObjects(int depth)
{
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out.append("{\"a\":");
    return out + "1" + QByteArray(depth, '}');
}

// The limits a reader of a file of these bytes would set: few levels, lists of at most
// 1,000, and a parsed form of at most four times the text.
JsonLimits fileLimits(qsizetype size)
{
    // The fixed 4096 gives short texts some room: a text of 130 bytes may take 4 * 130 + 4096 =
    // 4616 bytes once parsed.
    return { .maxDepth = 64, .maxElements = 1'000, .maxParsedBytes = 4 * std::size_t(size) + 4096 };
}

struct Hostile {
    const char* name;
    QByteArray text;
    const char* refusal;
};

class JsonLimitsHostile : public testing::TestWithParam<Hostile> { };

TEST_P(JsonLimitsHostile, AreRefusedBeforeAnythingIsParsed)
{
    const Hostile& hostile = GetParam();
    const auto broken = brokenJsonLimit(hostile.text, fileLimits(hostile.text.size()));
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->contains(QLatin1String(hostile.refusal))) << broken->toStdString();
    const auto document = JsonDocument::parse(hostile.text, fileLimits(hostile.text.size()));
    ASSERT_FALSE(document.ok());
    // The same message from both calls shows that the parse was refused for the limit and not for
    // its syntax.
    EXPECT_EQ(document.error().message, *broken);
}

// The first rows go past the 64 levels or the 1,000 elements, two of them by just one. The
// "ManyLists" rows break neither: each list has exactly 1,000 elements, but together they hold a
// million small values. The zeros take 2,002,001 bytes of text, which allows 8,012,100 parsed
// bytes, or about 8 for each value.
INSTANTIATE_TEST_SUITE_P(Texts, JsonLimitsHostile,
    testing::Values(Hostile { "DeepArrays", QByteArray(100'000, '[') + QByteArray(100'000, ']'), "nested deeper" },
        Hostile { "DeepObjects", nestedObjects(65), "nested deeper" },
        Hostile {
            "ManyObjects", repeated(R"({"text":"one sentence of a dictation"})", 1'001), "more than 1000 elements" },
        Hostile { "ManyMembers", repeated(R"("text":"one sentence of a dictation")", 1'001, "{", "}"),
            "more than 1000 elements" },
        Hostile { "ManyListsOfEmptyObjects", repeated(repeated("{}", 1'000), 1'000), "more values than" },
        Hostile { "ManyListsOfZeros", repeated(repeated("0", 1'000), 1'000), "more values than" },
        Hostile { "ManyListsOfEmptyStrings", repeated(repeated("\"\"", 1'000), 1'000), "more values than" }),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST(JsonLimitsTest, TextOnTheLimitsIsRead)
{
    const QByteArray list = repeated("{\"id\":\"5C3A3A57-7B4B-4E73-9A8C-1D0E6F7A8B9C\",\"text\":\"hello\"}", 1'000);
    // The number inside the innermost list adds no level, so this text stands at exactly 64.
    const QByteArray nested = QByteArray(64, '[') + "1" + QByteArray(64, ']');
    for (const QByteArray& text : { list, nested }) {
        EXPECT_EQ(brokenJsonLimit(text, fileLimits(text.size())), std::nullopt);
        EXPECT_TRUE(JsonDocument::parse(text, fileLimits(text.size())).ok());
    }
    EXPECT_TRUE(brokenJsonLimit(QByteArray(65, '[') + QByteArray(65, ']'), fileLimits(130)).has_value());
}

TEST(JsonLimitsTest, ALongStringCostsWhatItHolds)
{
    // A string is a single value however long it is, so ten million characters must fit within
    // four times the size of the text.
    const QByteArray text = "{\"scratchpad\":\"" + QByteArray(10'000'000, 'x') + "\"}";
    EXPECT_EQ(brokenJsonLimit(text, fileLimits(text.size())), std::nullopt);
    const auto document = JsonDocument::parse(text, fileLimits(text.size()));
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document->root().member("scratchpad")->utf8().size(), std::size_t(10'000'000));
}

TEST(JsonLimitsTest, BracketsCommasAndQuotesInsideStringsAreText)
{
    // The element holds brackets, commas and an escaped quote, and ends in an escaped backslash,
    // so the quote after that does close it. With 1,000 elements the list stands right on the
    // limit, and counting a single comma from inside a string would refuse it.
    const QByteArray element = R"("[{,\"}],\\")";
    const QByteArray text = repeated(element, 1'000);
    EXPECT_EQ(brokenJsonLimit(text, fileLimits(text.size())), std::nullopt);
    const auto document = JsonDocument::parse(text, fileLimits(text.size()));
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document->root().size(), std::size_t(1'000));
    EXPECT_EQ((*document->root().begin()).utf8(), R"([{,"}],\)");
}

TEST(JsonLimitsTest, ALimitedParseReadsWhatAnUnlimitedOneReads)
{
    const QByteArray text = R"({"a":[1,-2.5e3,true,null,"x",{"b":[]}],"c":"\u00e9"})";
    const auto limited = JsonDocument::parse(text, fileLimits(text.size()));
    const auto unlimited = JsonDocument::parse(text);
    ASSERT_TRUE(limited.ok());
    ASSERT_TRUE(unlimited.ok());
    EXPECT_EQ(limited->root().member("c")->string(), unlimited->root().member("c")->string());
    EXPECT_EQ(limited->root().member("a")->size(), unlimited->root().member("a")->size());
}

} // namespace
