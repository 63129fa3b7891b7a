/*
 * Checks how a NoteTranscript takes in final results and turns them into text. appendFinal refuses
 * bad or overlapping ranges and keeps the segments in time order. Neighbouring segments of one
 * speaker are then merged into turns, and renderText writes either plain paragraphs or labelled
 * turns. Speaker numbers come later through applySpeakers and change the labels. Some tests hand
 * segments straight to the static functions, to try layouts without building a transcript.
 */
#include "notecapture/NoteTranscript.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

using Failure = NoteTranscript::Failure;
using Segment = NoteTranscript::Segment;
constexpr auto mic = NoteSource::microphone;
constexpr auto app = NoteSource::meetingApp;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Reads the literal as UTF-8.
QString q(const char* text) { return QString::fromUtf8(text); }

// Takes an end and stores a length: span(1.5, 3) is a start of 1.5 and a length of 1.5.
NoteTimeRange span(double start, double end) { return { start, end - start }; }

// A microphone result "hello" at 1–2 s is there before each case.
struct AppendCase {
    const char* name;
    NoteSource source;
    NoteTimeRange range;
    const char* text;
    // Nothing means that the result is accepted, which does not always add a segment.
    std::optional<Failure> failure;
    // The count after the append, with the "hello" that was there before.
    std::size_t segments;
};

class NoteTranscriptAppend : public ::testing::TestWithParam<AppendCase> { };

TEST_P(NoteTranscriptAppend, KeepsOrRefusesTheResult)
{
    const AppendCase& c = GetParam();
    // The source given here is the one that speaker labels belong to. The microphone reads "You"
    // as long as it is not that source.
    NoteTranscript transcript(app);
    ASSERT_TRUE(transcript.appendFinal(mic, span(1, 2), q("hello")).ok());
    // A copy, so that a refused result can be shown to have left the segments as they were.
    const auto before = transcript.segments();

    const auto result = transcript.appendFinal(c.source, c.range, q(c.text));

    if (c.failure) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), *c.failure);
        EXPECT_EQ(transcript.segments(), before);
    } else {
        EXPECT_TRUE(result.ok());
    }
    EXPECT_EQ(transcript.segments().size(), c.segments);
}

// The text is trimmed before it is compared, so "  hello\n" at the same time counts as a repeat
// and is dropped without an error. The overlap is checked before blank text is dropped: spaces at
// 1.5–3 s are refused, spaces at 4–5 s are accepted and add nothing. Ranges that only touch do not
// overlap, and each source is checked by itself.
INSTANTIATE_TEST_SUITE_P(Cases, NoteTranscriptAppend,
    ::testing::Values(AppendCase { "endEqualsStart", mic, { 5, 0 }, "a", Failure::invalidRange, 1 },
        AppendCase { "reversed", mic, { 5, -1 }, "a", Failure::invalidRange, 1 },
        AppendCase { "negativeStart", mic, { -0.5, 1 }, "a", Failure::invalidRange, 1 },
        AppendCase { "infiniteEnd", mic, { 5, inf }, "a", Failure::invalidRange, 1 },
        AppendCase { "undefinedStart", mic, { nan, 1 }, "a", Failure::invalidRange, 1 },
        AppendCase { "deliveredTwice", mic, span(1, 2), "  hello\n", std::nullopt, 1 },
        AppendCase { "sameTimeOtherWords", mic, span(1, 2), "goodbye", Failure::overlappingFinalResult, 1 },
        AppendCase { "partlyOverlapping", mic, span(1.5, 3), "more", Failure::overlappingFinalResult, 1 },
        AppendCase { "blankOverlapping", mic, span(1.5, 3), "  ", Failure::overlappingFinalResult, 1 },
        AppendCase { "sameTimeOtherSource", app, span(1, 2), "hello", std::nullopt, 2 },
        AppendCase { "touchingTheEnd", mic, span(2, 3), "there", std::nullopt, 2 },
        AppendCase { "touchingTheStart", mic, span(0, 1), "oh", std::nullopt, 2 },
        AppendCase { "onlySpaces", mic, span(4, 5), " \t\n ", std::nullopt, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteTranscriptTest, KeepsSegmentsInTimeOrderMicrophoneFirst)
{
    NoteTranscript transcript(app);
    // Appended latest first, so the order checked below comes from the transcript and not from the
    // calls.
    ASSERT_TRUE(transcript.appendFinal(app, span(3, 4), q("c")).ok());
    ASSERT_TRUE(transcript.appendFinal(app, span(1, 2), q("b")).ok());
    // Starts at the same time as "b" and arrives after it, yet goes before it because the
    // microphone wins a tie.
    ASSERT_TRUE(transcript.appendFinal(mic, span(1, 1.5), q(" a ")).ok());

    const std::vector<Segment> expected { { mic, 1, 1.5, q("a"), std::nullopt }, { app, 1, 2, q("b"), std::nullopt },
        { app, 3, 4, q("c"), std::nullopt } };
    EXPECT_EQ(transcript.segments(), expected);
    // Start and end of each segment of one source, in time order. Labels given to applySpeakers
    // follow this order.
    EXPECT_EQ(transcript.segmentRanges(app), (std::vector<NoteTranscript::Range> { { 1, 2 }, { 3, 4 } }));
    EXPECT_EQ(transcript.segmentRanges(mic), (std::vector<NoteTranscript::Range> { { 1, 1.5 } }));
}

// The last value is the speaker's number, counted from 0, and microphone segments have none. "A"
// and "B" overlap in time, which is allowed between two sources.
std::vector<Segment> meetingSegments()
{
    return { { mic, 0, 2, q("A"), std::nullopt }, { app, 1.5, 3, q("B"), 0 }, { app, 3.2, 4, q("C"), 0 },
        { mic, 4.1, 5, q("D"), std::nullopt } };
}

TEST(NoteTranscriptTest, RendersPlainAndLabelledBodies)
{
    // Plain text has one paragraph for each segment, also where two belong to the same speaker.
    EXPECT_EQ(NoteTranscript::renderText(false, meetingSegments(), app), q("A\n\nB\n\nC\n\nD"));
    // Number 0 is shown as "Speaker 1". "B" and "C" are neighbours with the same number and share
    // a paragraph, while the two microphone segments stay apart because others spoke between them.
    EXPECT_EQ(NoteTranscript::renderText(true, meetingSegments(), app), q("You: A\n\nSpeaker 1: B C\n\nYou: D"));
    EXPECT_EQ(NoteTranscript::renderText(true, {}, app), QString());
}

NoteTurn turn(const char* source, double start, double end, const char* text, std::optional<const char*> speaker)
{
    NoteTurn t;
    t.source = q(source);
    t.start = start;
    t.end = end;
    t.text = q(text);
    // Without a speaker the turn's own field is left as it was made.
    if (speaker)
        t.speaker = q(*speaker);
    return t;
}

TEST(NoteTranscriptTest, MergesNeighbouringSegmentsOfOneSpeakerIntoTurns)
{
    // The middle turn runs from the start of "B" to the end of "C", across the pause from 3 to 3.2
    // s.
    const std::vector<NoteTurn> expected { turn("microphone", 0, 2, "A", "You"),
        turn("meetingApp", 1.5, 4, "B C", "Speaker 1"), turn("microphone", 4.1, 5, "D", "You") };
    EXPECT_EQ(NoteTranscript::turns(meetingSegments(), app), expected);
}

TEST(NoteTranscriptTest, TurnEndIsTheLatestEndOfItsSegments)
{
    // The second segment lies inside the first, so the turn must end at 5 and not at the last
    // segment's 2. appendFinal would refuse this overlap, so the segments go to turns directly.
    const std::vector<Segment> segments { { mic, 0, 5, q("long"), std::nullopt },
        { mic, 1, 2, q("inside"), std::nullopt } };
    EXPECT_EQ(NoteTranscript::turns(segments, app), (std::vector<NoteTurn> { turn("microphone", 0, 5, "long inside", "You") }));
}

TEST(NoteTranscriptTest, VoiceNoteIsOneTurnByYou)
{
    NoteTranscript transcript(app);
    ASSERT_TRUE(transcript.appendFinal(mic, span(0, 1), q("one")).ok());
    ASSERT_TRUE(transcript.appendFinal(mic, span(1, 2), q("two")).ok());
    // The transcript could hold app segments, but none were added, so everything is one turn by
    // "You".
    EXPECT_EQ(transcript.turns(), (std::vector<NoteTurn> { turn("microphone", 0, 2, "one two", "You") }));
    EXPECT_EQ(transcript.renderText(true), q("You: one two"));
    EXPECT_EQ(transcript.renderText(false), q("one\n\ntwo"));
}

TEST(NoteTranscriptTest, ImportWithoutSpeakersIsOneUnlabelledTurn)
{
    // Here the microphone is itself the source to be labelled, so its text is not put down to
    // "You".
    NoteTranscript transcript(mic);
    ASSERT_TRUE(transcript.appendFinal(mic, span(0, 1), q("go forward")).ok());
    ASSERT_TRUE(transcript.appendFinal(mic, span(1, 2), q("ten meters")).ok());
    EXPECT_EQ(transcript.turns(), (std::vector<NoteTurn> { turn("microphone", 0, 2, "go forward ten meters", std::nullopt) }));
    // The turn has no speaker, and the label falls back to the name of the source.
    EXPECT_EQ(transcript.renderText(true), q("Microphone: go forward ten meters"));
    EXPECT_FALSE(transcript.hasSpeakers());
}

TEST(NoteTranscriptTest, MeetingAppWithoutSpeakersReadsOthersThenNumbers)
{
    NoteTranscript transcript(app);
    ASSERT_TRUE(transcript.appendFinal(app, span(0, 1), q("hi")).ok());
    ASSERT_TRUE(transcript.appendFinal(mic, span(1, 2), q("hello")).ok());
    ASSERT_TRUE(transcript.appendFinal(app, span(2, 3), q("bye")).ok());
    // App segments without numbers are labelled "Others", since the voices in them have not been
    // told apart.
    EXPECT_EQ(transcript.renderText(true), q("Others: hi\n\nYou: hello\n\nOthers: bye"));
    EXPECT_FALSE(transcript.hasSpeakers());

    // One label for each app segment, in time order: "hi" gets 0 and "bye" gets 1. The
    // microphone's "hello" between them takes none.
    transcript.applySpeakers({ 0, 1 });

    EXPECT_TRUE(transcript.hasSpeakers());
    EXPECT_EQ(transcript.renderText(true), q("Speaker 1: hi\n\nYou: hello\n\nSpeaker 2: bye"));
}

TEST(NoteTranscriptTest, WrongSpeakerLabelsChangeNothing)
{
    // Too few labels, a negative one, and too many for two segments. The list is taken whole or
    // not at all: with 0 and -1 the valid 0 is not kept either.
    for (const std::vector<int>& labels : { std::vector<int> { 0 }, std::vector<int> { 0, -1 }, std::vector<int> { 0, 1, 2 } }) {
        NoteTranscript transcript(app);
        ASSERT_TRUE(transcript.appendFinal(app, span(0, 1), q("hi")).ok());
        ASSERT_TRUE(transcript.appendFinal(app, span(2, 3), q("bye")).ok());
        transcript.applySpeakers(labels);
        EXPECT_FALSE(transcript.hasSpeakers());
    }
}

// Raw values are matched letter by letter: "Microphone" and "both sides" differ only in case and
// give nothing. Changing one of these strings would make text written with the old one unreadable
// here.
TEST(NoteSourceTest, RawValuesRoundTrip)
{
    EXPECT_EQ(rawValue(NoteSource::microphone), q("microphone"));
    EXPECT_EQ(rawValue(NoteSource::meetingApp), q("meetingApp"));
    EXPECT_EQ(fromRawValue<NoteSource>(QStringView(u"meetingApp")), NoteSource::meetingApp);
    EXPECT_EQ(fromRawValue<NoteSource>(QStringView(u"Microphone")), std::nullopt);
    EXPECT_EQ(rawValue(NoteCaptureMode::voice), q("My voice"));
    EXPECT_EQ(fromRawValue<NoteCaptureMode>(QStringView(u"Both sides")), NoteCaptureMode::bothSides);
    EXPECT_EQ(fromRawValue<NoteCaptureMode>(QStringView(u"both sides")), std::nullopt);
    // The microphone comes first, the same order that decides ties between segments.
    EXPECT_EQ(capturedSources(NoteCaptureMode::bothSides), (std::vector<NoteSource> { mic, app }));
    EXPECT_EQ(capturedSources(NoteCaptureMode::voice), (std::vector<NoteSource> { mic }));
}

} // namespace
