/*
 * Checks the demo that shows spoken words and then the finished text, place after place in a loop.
 * Each frame is computed from the list of places, the elapsed seconds and the seconds given to one
 * place, so the tests pass times as plain numbers and need no timer. The same class supplies the
 * bar heights, the still picture for reduced motion and the label read aloud.
 */
#include "setup/PlacesDemo.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using enum SetupPlace;

// The input is the places and the elapsed seconds, the rest is the expected frame. phase counts
// seconds since the current place began, not since the demo did.
struct FrameCase {
    std::vector<SetupPlace> places;
    double elapsed;
    SetupPlace place;
    double phase;
    int words;
    bool listening;
};

void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.places.size() << " places at " << c.elapsed << " s";
}

class PlacesDemoFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(PlacesDemoFrameTest, ThePlaceWordsAndStateFollowTheElapsedTime)
{
    const FrameCase& c = GetParam();
    // The 6 is the seconds per place. With two places, 7 s is one second into the second, and 12 s
    // is back at the start of the first.
    const PlacesDemoFrame frame = PlacesDemo::frame(c.places, c.elapsed, 6);
    EXPECT_EQ(frame.place, c.place);
    EXPECT_NEAR(frame.phase, c.phase, 1e-9);
    EXPECT_EQ(frame.shownWords, c.words);
    EXPECT_EQ(frame.listening, c.listening);
}

INSTANTIATE_TEST_SUITE_P(TheSpokenWordsThenTheResult, PlacesDemoFrameTest,
    testing::Values(FrameCase { { email }, 0, email, 0, 1, true }, FrameCase { { email }, 1.2, email, 1.2, 7, true },
        FrameCase { { email }, 2.5, email, 2.5, 13, true }, FrameCase { { email }, 2.6, email, 2.6, 13, false },
        FrameCase { { messages, notes }, 7, notes, 1, 5, true }, FrameCase { { messages, notes }, 12, messages, 0, 1, true },
        FrameCase { {}, 0, other, 0, 1, true }));

TEST(PlacesDemoTest, ListeningShowsTheWordsWithAnEllipsisUnderListening)
{
    // At 2.5 s all 13 words are out but listening goes on, so the line still ends in an ellipsis.
    // A tenth of a second later the ellipsis goes and the cleaned text replaces the status.
    const PlacesDemoFrame listening = PlacesDemo::frame({ email }, 2.5, 6);
    EXPECT_EQ(listening.result, QStringLiteral("Listening…"));
    EXPECT_EQ(listening.spokenLine,
        QStringLiteral("“hi Sam thanks for the quick reply Thursday at two works for me…”"));
    const PlacesDemoFrame finished = PlacesDemo::frame({ email }, 2.6, 6);
    EXPECT_EQ(finished.result, QStringLiteral("Hi Sam, thanks for the quick reply. Thursday at 2 works for me."));
    EXPECT_EQ(finished.spokenLine, QStringLiteral("“hi Sam thanks for the quick reply Thursday at two works for me”"));
}

TEST(PlacesDemoTest, ReducedMotionHoldsTheFirstPlaceFinishedAndAnEarlyFrameStartsAtZero)
{
    // With the last argument true, elapsed gives a fixed moment at which the first place has
    // finished listening, so the picture does not depend on the 100 s passed in.
    const PlacesDemoFrame still
        = PlacesDemo::frame({ notes, email }, PlacesDemo::elapsed(100, 6, true), 6);
    EXPECT_EQ(still.place, notes);
    EXPECT_FALSE(still.listening);
    EXPECT_EQ(still.spokenLine, QStringLiteral("“ideas for the trip book the cabin pack the good boots”"));
    EXPECT_DOUBLE_EQ(PlacesDemo::barHeight(3, 5.0, false), 5.6);
    // A time before the start is raised to 0 rather than wrapping back into the last place.
    EXPECT_DOUBLE_EQ(PlacesDemo::elapsed(-3, 6, false), 0);
}

TEST(PlacesDemoTest, BarsStayBetweenFourAndTwentyFourPointsWhileListening)
{
    for (int i = 0; i < PlacesDemo::barCount; ++i) {
        // Three seconds reach past the end of listening, so the limits are sampled over the whole
        // time in which the bars move.
        for (double t = 0; t < 3; t += 0.1) {
            const double h = PlacesDemo::barHeight(i, t, true);
            EXPECT_GE(h, 4);
            EXPECT_LE(h, 24);
        }
    }
}

TEST(PlacesDemoTest, TheSpokenLabelHasOneSentencePerPlaceAndAnEmptyListIsAnyApp)
{
    // The label quotes the raw speech, with its "um" and "ten", beside the written text, so a
    // listener hears the same difference that the picture shows.
    EXPECT_EQ(PlacesDemo::accessibilityLabel({ messages }),
        QStringLiteral("Example. Messages, you say: running ten minutes late um save me a seat. Cantomelle writes: Running "
                       "10 minutes late, save me a seat!"));
    EXPECT_EQ(PlacesDemo::accessibilityLabel({}),
        QStringLiteral("Example. Any app, you say: add milk eggs and coffee to the list. Cantomelle writes: Add milk, eggs "
                       "and coffee to the list."));
}

} // namespace
} // namespace cantomelle
