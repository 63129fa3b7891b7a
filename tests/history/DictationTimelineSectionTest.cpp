/*
 * Checks the search over the dictation history, which matches a dictation by its text or by its
 * original text, ignoring case. The parameterised cases run over one small shared history and name
 * the expected hits by position, while the last test builds a long history and works out its
 * expected hits without the filter. All of them call the static filter directly, so no widget is
 * made.
 */
#include "history/DictationTimelineSection.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Leaving out the original makes it absent, which is not the same as one equal to the text, as the
// first entry of kHistory has.
CaptureResult entry(const char* text, std::optional<QString> original = std::nullopt)
{
    CaptureResult capture { QUuid::createUuid(), QString::fromUtf8(text), 1 };
    capture.originalText = std::move(original);
    return capture;
}

// Built once and shared by the cases, which name entries by position; inserting or reordering
// entries means changing their kept lists.
const std::vector<CaptureResult> kHistory { entry("hello there", QStringLiteral("hello there")),
    entry("Meeting at noon", QStringLiteral("um meeting at noon")), entry("Nospace"), entry("Ship it") };

struct FilterCase {
    const char* name;
    const char* query;
    std::vector<int> kept;
};

class TimelineFilter : public ::testing::TestWithParam<FilterCase> { };

TEST_P(TimelineFilter, KeepsMatchingEntriesInTheirOrder)
{
    const SharedList<CaptureResult> found
        = DictationTimelineSection::filter(kHistory, QString::fromUtf8(GetParam().query));
    std::vector<int> kept;
    for (const CaptureResult& capture : found) {
        // Finds the position again by id, so the comparison below shows both which entries were
        // kept and in what order.
        const auto at
            = std::find_if(kHistory.begin(), kHistory.end(), [&](const auto& c) { return c.id == capture.id; });
        kept.push_back(int(at - kHistory.begin()));
        EXPECT_EQ(capture, *at) << "copied whole";
    }
    EXPECT_EQ(kept, GetParam().kept);
}

// The single space finds 0, 1 and 3 but not "Nospace", which shows that the query is not trimmed.
// "um meet" occurs only in the original of entry 1.
INSTANTIATE_TEST_SUITE_P(Cases, TimelineFilter,
    ::testing::Values(FilterCase { "EmptyKeepsAll", "", { 0, 1, 2, 3 } },
        FilterCase { "CaseDoesNotMatter", "Hello", { 0 } },
        FilterCase { "OnlyTheFirstRecognisedText", "um meet", { 1 } },
        FilterCase { "NoOriginalAndNoMatch", "space x", {} }, FilterCase { "ASpaceIsTakenAsTyped", " ", { 0, 1, 3 } },
        FilterCase { "InTheMiddle", "IT", { 3 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineFilterTest, AnEmptyHistoryFindsNothing)
{
    EXPECT_TRUE(DictationTimelineSection::filter({}, QStringLiteral("a")).empty());
    EXPECT_TRUE(DictationTimelineSection::filter({}, QString()).empty());
}

// A history of several chunks, a text without bytes among them: the walk that fetches ahead
// of the search keeps to the list's order and asks of each dictation once.
TEST(TimelineFilterTest, AHistoryOfManyChunksKeepsEveryMatchInOrder)
{
    std::vector<CaptureResult> history;
    for (int i = 0; i < 1'500; ++i) {
        // Of 1500 entries 500 match by text and 215 by original; 72 do both, so 643 are expected,
        // each once.
        const bool holds = i % 3 == 0;
        history.push_back(entry(holds ? "send the draft to Sarah" : "lunch at noon",
            i % 7 == 0 ? std::optional(QStringLiteral("um send the draft")) : std::nullopt));
    }
    // Index 4 is a multiple of neither 3 nor 7, so emptying its text takes away no match.
    history[4].text = StoredText();
    const SharedList<CaptureResult> shown(history);
    const SharedList<CaptureResult> found = DictationTimelineSection::filter(shown, QStringLiteral("SEND THE"));
    std::vector<QUuid> expected;
    for (const CaptureResult& capture : history) {
        // Decides by how the entries were built, not by searching, so the expectation is
        // independent of the filter. Every original given above contains the query once case is
        // ignored.
        if (capture.text == QStringLiteral("send the draft to Sarah") || capture.originalText)
            expected.push_back(capture.id);
    }
    std::vector<QUuid> kept;
    for (const CaptureResult& capture : found)
        kept.push_back(capture.id);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(shown.size(), history.size()) << "the list searched is left whole";
}

} // namespace
