/*
 * Drives a DictationSession through its phases without a microphone or a recognizer. A table of
 * moves is run by one parameterized test: it brings a new session to the starting phase, installs
 * a notifier, makes the move and compares the flags, the state text, the order of the changes and
 * the generation. A separate test covers what the table leaves out: the capture id, the pending
 * result and the recording clock.
 */
#include "dictation/DictationSession.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cantomelle::test {
namespace {

// These names belong to the test. The session shows its phase through recording() and busy(), and
// starting and finishing give the same pair.
enum class Phase { idle, starting, listening, finishing };

// One arrow of the recorder's phase table: the move, the phase it leaves and the one it
// enters, and the published fields in the order a view sees them change.
struct PhaseMove {
    const char* name;
    Phase from;
    std::function<void(DictationSession&)> move;
    Phase to;
    const char* state;
    // The strings "recording", "busy" and "state", one for each change seen. A field that keeps
    // its value is left out, so cancelling while listening lists no "busy".
    std::vector<const char*> changes;
    // True when the move must replace the session's generation. In the table that is the accepted
    // start alone.
    bool newGeneration;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PhaseMove& c, std::ostream* os)
{
    *os << c.name;
}

// Reaches a phase through the session's own moves, each stage building on the one before:
// finishing takes acceptStart, listen and beginFinishing. The session must be new, since idle does
// nothing.
void enter(DictationSession& session, Phase phase)
{
    if (phase == Phase::idle)
        return;
    session.acceptStart();
    if (phase == Phase::starting)
        return;
    session.listen(QStringLiteral("Built-in Microphone"), false);
    if (phase == Phase::finishing)
        session.beginFinishing(QStringLiteral("Finishing…"));
}

// The phase table's `recording` and `busy` columns; starting and finishing look alike.
std::pair<bool, bool> recordingAndBusy(Phase phase)
{
    return { phase == Phase::listening, phase == Phase::starting || phase == Phase::finishing };
}

std::pair<bool, bool> recordingAndBusy(const DictationSession& session)
{
    return { session.recording(), session.busy() };
}

class DictationSessionPhaseTest : public ManualClockTest, public ::testing::WithParamInterface<PhaseMove> { };

TEST_P(DictationSessionPhaseTest, EachMoveSetsTheTableFieldsInTheOrderViewsSee)
{
    const PhaseMove& c = GetParam();
    DictationSession session;
    enter(session, c.from);
    // Makes sure the setup reached the phase the row starts from. Otherwise a wrong result could
    // be blamed on the move under test.
    ASSERT_EQ(recordingAndBusy(session), recordingAndBusy(c.from));
    const QUuid before = session.generation();

    struct Seen {
        bool recording;
        bool busy;
        QString state;
    };
    Seen last { session.recording(), session.busy(), session.state() };
    std::vector<const char*> changes;
    // Installed after enter(), so the changes made by the setup are not recorded.
    session.setNotifier([&] {
        const Seen now { session.recording(), session.busy(), session.state() };
        // Compares with the previous notification, not with the start. If one notification carried
        // several changes, they would be listed in the order of these checks; with one
        // notification for each field, the list shows the session's own order.
        if (now.recording != last.recording)
            changes.push_back("recording");
        if (now.busy != last.busy)
            changes.push_back("busy");
        if (now.state != last.state)
            changes.push_back("state");
        last = now;
    });
    c.move(session);

    EXPECT_EQ(recordingAndBusy(session), recordingAndBusy(c.to));
    EXPECT_EQ(session.state(), QString::fromUtf8(c.state));
    // The vectors hold const char pointers, which would compare by address. Copying them into
    // strings compares the text.
    EXPECT_EQ(std::vector<std::string>(changes.begin(), changes.end()),
        std::vector<std::string>(c.changes.begin(), c.changes.end()));
    EXPECT_EQ(session.generation() != before, c.newGeneration);
}

// The rows that end listening differ in the text they pass. Stop gives "Finishing…", while
// RecognitionEndsWhileListening passes no text, so the state keeps "Listening · Built-in
// Microphone" from enter() and "state" is missing from its changes. The row names become test
// names and so must stay alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, DictationSessionPhaseTest,
    ::testing::Values(PhaseMove { "AcceptedStart", Phase::idle, [](DictationSession& s) { s.acceptStart(); },
                          Phase::starting, "Checking permissions…", { "busy", "state" }, true },
        PhaseMove { "ListeningBegins", Phase::starting,
            [](DictationSession& s) { s.listen(QStringLiteral("USB Mic"), false); }, Phase::listening,
            "Listening · USB Mic", { "recording", "busy", "state" }, false },
        PhaseMove { "ListeningForTheBackupOnly", Phase::starting,
            [](DictationSession& s) { s.listen(QStringLiteral("USB Mic"), true); }, Phase::listening,
            "Listening · USB Mic · online backup", { "recording", "busy", "state" }, false },
        PhaseMove { "FailureAtStart", Phase::starting,
            [](DictationSession& s) { s.failStart(QStringLiteral("No microphone input is available.")); }, Phase::idle,
            "No microphone input is available.", { "busy", "state" }, false },
        PhaseMove { "CancelWhileStarting", Phase::starting,
            [](DictationSession& s) { s.becomeIdle(QStringLiteral("Cancelled")); }, Phase::idle, "Cancelled",
            { "busy", "state" }, false },
        PhaseMove { "Stop", Phase::listening,
            [](DictationSession& s) { s.beginFinishing(QStringLiteral("Finishing…")); }, Phase::finishing, "Finishing…",
            { "recording", "busy", "state" }, false },
        PhaseMove { "RecognitionEndsWhileListening", Phase::listening,
            [](DictationSession& s) { s.beginFinishing(std::nullopt); }, Phase::finishing,
            "Listening · Built-in Microphone", { "recording", "busy" }, false },
        PhaseMove { "CancelWhileListening", Phase::listening,
            [](DictationSession& s) { s.becomeIdle(QStringLiteral("Cancelled")); }, Phase::idle, "Cancelled",
            { "recording", "state" }, false },
        PhaseMove { "CancelWhileFinishing", Phase::finishing,
            [](DictationSession& s) { s.becomeIdle(QStringLiteral("Cancelled")); }, Phase::idle, "Cancelled",
            { "busy", "state" }, false }),
    [](const ::testing::TestParamInfo<PhaseMove>& info) { return std::string(info.param.name); });

using DictationSessionTest = ManualClockTest;

TEST_F(DictationSessionTest, ListeningStartsTheRecordingClockAndAFailedStartForgetsTheCapture)
{
    DictationSession session;
    const QUuid generation = session.acceptStart();
    session.setCaptureID(generation);
    // An empty result is enough, as the test asks whether one is held and not what it contains.
    session.pendingResult() = CaptureResult {};
    EXPECT_TRUE(session.isStartCurrent(generation));

    session.failStart(QStringLiteral("Allow microphone access."));
    EXPECT_FALSE(session.isStartCurrent(generation)) << "the remaining start steps stop at their busy check";
    // The generation survives the failure, so isStartCurrent() cannot be a comparison of
    // generations alone: it turns false here for the same id.
    EXPECT_EQ(session.generation(), generation);
    EXPECT_FALSE(session.captureID());
    EXPECT_FALSE(session.pendingResult());

    session.acceptStart();
    // Puts two seconds between accepting the start and listening. A clock begun at acceptStart()
    // would be two seconds behind the time expected below.
    clock.advance(Seconds(2));
    session.listen(QStringLiteral("USB Mic"), false);
    EXPECT_EQ(session.recordingClock().began, clock.now());
    EXPECT_FALSE(session.recordingClock().elapsed);
}

} // namespace
} // namespace cantomelle::test
