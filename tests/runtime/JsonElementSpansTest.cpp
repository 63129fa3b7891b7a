/*
 * Checks that arrayElementSpans finds where each element of a named top-level array lies in the
 * raw bytes of a JSON text. A row gives the text and the expected pieces, or nothing when no list
 * may be returned. The test cuts the text at the spans and compares the pieces byte for byte.
 */
#include "runtime/JsonElementSpans.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct SpansCase {
    const char* name;
    const char* text;
    // The elements' texts as found, or nothing.
    std::optional<std::vector<std::string>> elements;
};

class ArrayElementSpansTest : public ::testing::TestWithParam<SpansCase> { };

TEST_P(ArrayElementSpansTest, FindsTheElementsOfTheArrayAReaderKeeps)
{
    const QByteArrayView text(GetParam().text);
    const auto spans = arrayElementSpans(text, "history");
    // Both sides must agree on whether there is a list before either is dereferenced below.
    ASSERT_EQ(spans.has_value(), GetParam().elements.has_value());
    if (!spans)
        return;
    std::vector<std::string> found;
    for (const ByteSpan& span : *spans)
        found.push_back(text.sliced(span.offset, span.size).toByteArray().toStdString());
    EXPECT_EQ(found, *GetParam().elements);
}

using Elements = std::vector<std::string>;

// Only a member of the outermost object counts, so the "history" inside "x" is passed over. Of two
// such members the last decides: if it is null the answer is nothing, although the first was an
// array. The escaped name spells "history" as well, and the answer is then nothing, not the
// elements of the first array. Spans leave out the whitespace around an element, and brackets
// inside strings close nothing.
INSTANTIATE_TEST_SUITE_P(Texts, ArrayElementSpansTest,
    ::testing::Values(SpansCase { "Compact", R"({"history":[{"a":1},{"b":[2,{"c":"}"}]}],"x":0})",
                          Elements { R"({"a":1})", R"({"b":[2,{"c":"}"}]})" } },
        SpansCase { "SpacedAfterAMarkAndOtherMembers",
            "\xEF\xBB\xBF \n{ \"x\" : { \"history\" : [9] } ,\t\"history\" : [ 1 , \"s\" ,\r\n null ] }",
            Elements { "1", "\"s\"", "null" } },
        SpansCase { "QuotesAndBackslashesInStrings", R"({"history":[{"t":"a \"]\" \\"},"\\\\",{"u":"\\\""}]})",
            Elements { R"({"t":"a \"]\" \\"})", R"("\\\\")", R"({"u":"\\\""})" } },
        SpansCase { "Empty", R"({"history":[ ]})", Elements {} },
        SpansCase { "TheLastOfTwoCounts", R"({"history":[1],"history":[2,3]})", Elements { "2", "3" } },
        SpansCase { "LastOneNotAnArray", R"({"history":[1],"history":null})", std::nullopt },
        SpansCase { "Missing", R"({"other":[1]})", std::nullopt },
        SpansCase { "EscapedName", R"({"history":[1],"hist\u006fry":[2]})", std::nullopt },
        SpansCase { "CutShort", R"({"history":[{"a":"1"})", std::nullopt },
        SpansCase { "NotAnObject", R"([{"history":[1]}])", std::nullopt },
        // Damaged files are followed before the parser refuses them: nothing, and no read past the end.
        SpansCase { "StringOpenAtTheEnd", R"({"history":["a\")", std::nullopt },
        SpansCase { "NestingOpenAtTheEnd", R"({"history":[[[{"a":[)", std::nullopt },
        SpansCase { "NameOpenAtTheEnd", R"({"hist)", std::nullopt },
        SpansCase { "NoValueAfterTheColon", R"({"history":)", std::nullopt },
        SpansCase { "StrayCloser", R"({"history":[}]})", std::nullopt },
        SpansCase { "MarkAlone", "\xEF\xBB\xBF", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
