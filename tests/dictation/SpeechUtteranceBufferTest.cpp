/*
 * Checks how a stream of recognition results becomes one running text. The first suite feeds
 * results through update() in order and looks at the text after the last one. The second sets the
 * buffer's chunks, partial and span directly and checks text() alone. In both, time spans decide
 * whether a result replaces earlier words or follows them.
 */
#include "dictation/SpeechUtteranceBuffer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

struct Result {
    const char* text;
    double start;
    double end;
    bool noTiming;
    bool endOfUtterance;
};

struct UpdateCase {
    const char* name;
    std::vector<Result> results;
    const char* text;
};

// GoogleTest finds this by the argument's type, so a failure shows the case's name instead of the
// raw bytes of the struct.
void PrintTo(const UpdateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each ordered comparison with NaN is false, so a check for "start >= end" alone would take such a
// span as a timed one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class UtteranceUpdateTest : public ::testing::TestWithParam<UpdateCase> { };

TEST_P(UtteranceUpdateTest, ResultsAssembleIntoTheRunningText)
{
    SpeechUtteranceBuffer buffer;
    QString text;
    for (const Result& r : GetParam().results)
        text = buffer.update(QString::fromUtf8(r.text), r.start, r.end, r.noTiming, r.endOfUtterance);
    // Only the text after the last result is compared, and text() must agree with what update()
    // just returned.
    EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(text, buffer.text());
}

// A final replaces the chunks its span covers: 0 to 3 takes in both 0 to 1 and 1 to 2, so "one two
// three" stands alone. A result without a usable span can't be placed, so it becomes the partial
// after the chunks even when it ends an utterance. That is why the second untimed final gives "one
// two" and not "one one two".
INSTANTIATE_TEST_SUITE_P(Cases, UtteranceUpdateTest,
    ::testing::Values(UpdateCase { "white space changes nothing",
                          { { "hello", 0, 1, false, true }, { " \n\t", 2, 3, false, false } }, "hello" },
        UpdateCase { "a final covering two chunks replaces both",
            { { "one", 0, 1, false, true }, { "two", 1, 2, false, true }, { "one two three", 0, 3, false, true } },
            "one two three" },
        UpdateCase { "a partial strictly inside a closed chunk is ignored",
            { { "hello there", 0, 2, false, true }, { "hello", 0, 1, false, false } }, "hello there" },
        UpdateCase { "a partial with the chunk's own span shows in its place",
            { { "hello there", 0, 2, false, true }, { "hello their", 0, 2, false, false } }, "hello their" },
        UpdateCase { "a final with the chunk's own span replaces it",
            { { "hello there", 0, 2, false, true }, { "hello their", 0, 2, false, true },
                { "friend", 2, 3, false, false } },
            "hello their friend" },
        UpdateCase { "an untimed result is the partial after the chunks",
            { { "hello", 0, 1, false, true }, { "world", 1, 2, false, false }, { "big world", 0, 0, true, false } },
            "hello big world" },
        UpdateCase { "an untimed final stays a partial",
            { { "one", 0, 0, true, true }, { "one two", 0, 0, true, true } }, "one two" },
        UpdateCase { "a start not before the end counts as untimed",
            { { "hello", 0, 1, false, true }, { "inside", 0.5, 0.5, false, true } }, "hello inside" },
        UpdateCase { "a span that is not a number counts as untimed",
            { { "hello", 0, 1, false, true }, { "again", kNaN, 0.8, false, true } }, "hello again" },
        UpdateCase { "a negative start counts as untimed",
            { { "hello", 0, 1, false, true }, { "again", -0.1, 0.8, false, false } }, "hello again" },
        UpdateCase { "chunks closed out of order are sorted by start",
            { { "later", 2, 3, false, true }, { "first", 0, 1, false, true } }, "first later" },
        UpdateCase { "a closed utterance ends the partial",
            { { "hel", 0, 0.5, false, false }, { "hello", 0, 1, false, true } }, "hello" }));

// Fills the fields without going through update(), so text() can be tested on states given
// exactly, such as a chunk with empty text.
SpeechUtteranceBuffer buffer(
    std::vector<SpeechUtteranceBuffer::Chunk> chunks, QString partial, std::optional<std::pair<double, double>> span)
{
    SpeechUtteranceBuffer b;
    b.completed = std::move(chunks);
    b.partial = std::move(partial);
    b.partialSpan = span;
    return b;
}

TEST(UtteranceTextTest, ThePartialReplacesTheChunksInsideItsSpanOnly)
{
    using C = SpeechUtteranceBuffer::Chunk;
    const C hello { 0, 0.5, QStringLiteral("hello") };
    const C there { 0.5, 1.0, QStringLiteral("there") };
    EXPECT_EQ(SpeechUtteranceBuffer().text(), QString());
    // The span 0.5 to 1.4 holds "there" (0.5 to 1.0) but not "hello" (0 to 0.5), so "there"
    // appears once, from the partial.
    EXPECT_EQ(buffer({ hello, there }, QStringLiteral("there friend"), std::pair(0.5, 1.4)).text(),
        QStringLiteral("hello there friend"));
    // Without a span the partial replaces nothing, so "there" is shown both from its chunk and
    // from the partial.
    EXPECT_EQ(buffer({ hello, there }, QStringLiteral("there friend"), std::nullopt).text(),
        QStringLiteral("hello there there friend"));
    // The chunk begins at 0.4, before the span's 0.5. Overlap is not enough to replace it, or the
    // word would be lost.
    EXPECT_EQ(
        buffer({ C { 0.4, 0.6, QStringLiteral("straddles") } }, QStringLiteral("friend"), std::pair(0.5, 1.4)).text(),
        QStringLiteral("straddles friend"));
    // An empty partial still hides the chunks inside its span, so only "hello" is left.
    EXPECT_EQ(buffer({ hello, there }, QString(), std::pair(0.5, 1.4)).text(), QStringLiteral("hello"));
    // An empty chunk adds no text and no second space between its neighbours.
    EXPECT_EQ(buffer({ hello, C { 0.5, 0.7, QString() }, there }, QString(), std::nullopt).text(),
        QStringLiteral("hello there"));
}

} // namespace
