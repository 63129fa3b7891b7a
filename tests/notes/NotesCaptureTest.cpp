/*
 * Checks two conversions by table: the fields of a note session into an optional capture with a
 * title and a state, and a number of seconds into a transcript time. A further test takes each
 * listed state to its label and back, and shows that near misses are refused.
 */
#include "notes/NotesCapture.h"
#include "notes/TranscriptTimestamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cantomelle {
namespace {

using Phase = NoteSession::Phase;
using State = NotesCapture::State;

// An empty `capture` means that the session has nothing to show.
struct CaptureCase {
    const char* name;
    NoteSessionFields session;
    std::optional<NotesCapture> capture;
};

class NotesCaptureCases : public ::testing::TestWithParam<CaptureCase> { };

TEST_P(NotesCaptureCases, FollowTheSession)
{
    EXPECT_EQ(NotesCapture::from(GetParam().session), GetParam().capture);
}

// Differs from "Recorded note", so the unreadable row proves that the session's own title is not
// passed on there.
const QString kTitle = QStringLiteral("Weekly sync");

// The flags after the phase are positional. The first decides whether there is a capture: idle
// without it gives none, idle with it gives recording. The second wins over any phase and replaces
// the title. The third turns starting into reading, the fourth turns finishing into stopFailed.
INSTANTIATE_TEST_SUITE_P(Cases, NotesCaptureCases,
    ::testing::Values(CaptureCase { "idle", { Phase::idle, false, false, false, false, kTitle }, std::nullopt },
        CaptureCase { "unreadableWhateverThePhase", { Phase::recording, true, true, false, false, kTitle },
            NotesCapture { QStringLiteral("Recorded note"), State::unreadable } },
        CaptureCase { "preparing", { Phase::preparing, true, false, false, false, kTitle }, NotesCapture { kTitle, State::starting } },
        CaptureCase { "reading", { Phase::preparing, true, false, true, false, kTitle }, NotesCapture { kTitle, State::reading } },
        CaptureCase { "recording", { Phase::recording, true, false, false, false, kTitle }, NotesCapture { kTitle, State::recording } },
        CaptureCase { "stopping", { Phase::stopping, true, false, false, false, kTitle }, NotesCapture { kTitle, State::finishing } },
        CaptureCase { "stopFailed", { Phase::stopping, true, false, false, true, kTitle }, NotesCapture { kTitle, State::stopFailed } },
        CaptureCase { "review", { Phase::review, true, false, false, false, kTitle }, NotesCapture { kTitle, State::review } },
        CaptureCase { "idleWithADraft", { Phase::idle, true, false, false, false, kTitle }, NotesCapture { kTitle, State::recording } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotesCapture, StatesComeOnlyFromTheirExactLabels)
{
    // The label has a curly apostrophe. The same words with a straight one, or a label in the
    // wrong case, give no state.
    EXPECT_EQ(NotesCapture::stateFromLabel(QStringLiteral("Couldn’t be opened")), State::unreadable);
    EXPECT_EQ(NotesCapture::stateFromLabel(QStringLiteral("Couldn't be opened")), std::nullopt);
    EXPECT_EQ(NotesCapture::stateFromLabel(QStringLiteral("recording")), std::nullopt);
    // The states are listed by hand, so a new one has to be added here to be covered.
    for (State state : { State::starting, State::recording, State::reading, State::finishing, State::stopFailed,
             State::review, State::unreadable })
        EXPECT_EQ(NotesCapture::stateFromLabel(NotesCapture::label(state)), state);
}

struct StampCase {
    const char* name;
    double seconds;
    const char* label;
};

class TranscriptTimestamps : public ::testing::TestWithParam<StampCase> { };

TEST_P(TranscriptTimestamps, ReadAsMinutesOrHours)
{
    EXPECT_EQ(transcriptTimestamp(GetParam().seconds), QString::fromLatin1(GetParam().label));
}

// Fractions are cut off, not rounded: 59.9 reads 0:59. From an hour on, minutes take two digits:
// 3725 is 3600 + 2 × 60 + 5, so 1:02:05. Negative, NaN and infinite values read 0:00, as does two
// to the 63rd, one more than a signed 64-bit integer holds, so the range must be checked before
// converting.
INSTANTIATE_TEST_SUITE_P(Cases, TranscriptTimestamps,
    ::testing::Values(StampCase { "zero", 0, "0:00" }, StampCase { "almostAMinute", 59.9, "0:59" },
        StampCase { "minuteAndAQuarter", 75, "1:15" }, StampCase { "lastBeforeAnHour", 3599, "59:59" },
        StampCase { "anHour", 3600, "1:00:00" }, StampCase { "hourAndMore", 3725, "1:02:05" },
        StampCase { "negative", -4, "0:00" }, StampCase { "notANumber", std::nan(""), "0:00" },
        StampCase { "infinite", std::numeric_limits<double>::infinity(), "0:00" },
        StampCase { "twoToTheSixtyThree", 9223372036854775808.0, "0:00" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle
