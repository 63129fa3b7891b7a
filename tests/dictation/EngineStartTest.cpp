/*
 * Checks how the start of a speech engine is kept within a time limit. SpeechEngineProbe runs a
 * check that may block on a thread of its own and answers ready, unavailable or, at the deadline,
 * silent. LiveTranscriberStart waits for a source of live transcription and turns a refusal, an
 * error or a late answer into a reason. The tests move a manual clock, so deadlines pass without
 * real waiting, while the probe's threads are real and are held back by a promise.
 */
#include "dictation/LiveTranscriberStart.h"
#include "dictation/SpeechEngineProbe.h"
#include "support/Fixtures.h"
#include "support/platform/FakeSpeechEngines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

using Probe = SpeechEngineProbe<int>;
using Kind = Probe::Answer::Kind;

class SpeechEngineProbeTest : public test::ManualClockTest {
protected:
    // A check that returns `value` once the test releases it.
    Probe::Check heldCheck(std::optional<int> value)
    {
        return [this, value] {
            // Counted before the wait, so a check that hangs is counted too.
            ++checks;
            released.wait();
            return value;
        };
    }

    // Declared first and so destroyed last, after the members its checks read. A test therefore
    // releases its checks and lets them end before it returns.
    Probe probe;
    // Atomic because the checks raise it on the probe's thread while the test reads it on its own.
    std::atomic<int> checks{0};
    std::promise<void> release;
    // A shared future lets several checks wait for the same release, and lets one that begins
    // after the release pass straight through.
    std::shared_future<void> released = release.get_future().share();
};

TEST_F(SpeechEngineProbeTest, ACheckThatAnswersInTimeGivesItsValue)
{
    // Released before the first ask, so both checks in this test return without blocking.
    release.set_value();
    auto ready = probe.ask(1.5s, heldCheck(7));
    auto answer = test::waitFor(ready);
    EXPECT_EQ(answer.kind, Kind::ready);
    EXPECT_EQ(answer.value, 7);
    clock.advance(2s); // the deadline's late silence is dropped

    auto none = probe.ask(1.5s, heldCheck(std::nullopt));
    EXPECT_EQ(test::waitFor(none).kind, Kind::unavailable);
}

TEST_F(SpeechEngineProbeTest, AHangingCheckIsSilentAtTheDeadlineAndKeepsLaterAsksFromStartingThreads)
{
    auto first = probe.ask(1.5s, heldCheck(1));
    test::runUntilIdle();
    // Stops 0.1 s short of the 1.5 s deadline to show that no answer comes early; the next advance
    // lands exactly on it.
    clock.advance(1.4s);
    EXPECT_FALSE(first.isReady());
    clock.advance(0.1s);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(test::waitFor(first).kind, Kind::silent);
    // The caller has its answer, but the thread is still inside the check, and that is what turns
    // the second ask away.
    EXPECT_TRUE(probe.isWaiting());

    auto second = probe.ask(1.5s, heldCheck(2));
    ASSERT_TRUE(second.isReady()) << "answered at once";
    EXPECT_EQ(test::waitFor(second).kind, Kind::silent);

    release.set_value();
    // The thread ends in real time, which the manual clock cannot move, so the test polls for it.
    while (probe.isWaiting())
        std::this_thread::yield();
    EXPECT_EQ(checks, 1) << "the second ask started no thread";
    test::runUntilIdle();
}

TEST_F(SpeechEngineProbeTest, WithNoDeadlineEitherAnswerMayWinButOnlyOneArrives)
{
    release.set_value();
    // With a limit of zero the deadline is due at once and races the released check. The test
    // accepts either winner, but not unavailable, since the check does return a value.
    auto answer = probe.ask(0s, heldCheck(3));
    clock.advance(0s);
    const auto kind = test::waitFor(answer).kind;
    EXPECT_TRUE(kind == Kind::ready || kind == Kind::silent);
    while (probe.isWaiting())
        std::this_thread::yield();
    test::runUntilIdle();
}

TEST_F(SpeechEngineProbeTest, AProbeThatGoesJoinsTheThreadOfItsCheck)
{
    std::atomic<bool> ended{false};
    // A probe of its own, so that the test can destroy it while the fixture's probe stays.
    auto joined = std::make_unique<Probe>();
    auto answer = joined->ask(1.5s, [this, &ended]() -> std::optional<int> {
        released.wait();
        ended = true;
        return 4;
    });
    test::runUntilIdle();
    clock.advance(1.5s);
    EXPECT_EQ(test::waitFor(answer).kind, Kind::silent);
    release.set_value();
    // Destroying the probe has to wait for the check, which writes to the local variable captured
    // by reference. Without the join, the expectation below could read it too soon. The release
    // must come first, or the join would never end.
    joined.reset();
    EXPECT_TRUE(ended) << "the check ended before the probe went";
    test::runUntilIdle();
}

class LiveTranscriberStartTest : public test::ManualClockTest {
protected:
    QCoro::Task<LiveTranscriberStart::Answer> start(LiveTranscriberSource source)
    {
        // The limit of 1.5 s is fixed here; the tests place the source's delay before or after it.
        return LiveTranscriberStart::prepare(std::move(source), QLocale(QStringLiteral("en-US")),
                                                {QStringLiteral("Cantomelle")}, 1.5s);
    }

    test::FakeLiveTranscriberSource script;
};

TEST_F(LiveTranscriberStartTest, ASourceReadyInTimeGivesAnUnstartedTranscription)
{
    script.delay = 0.5s;
    auto answer = start(script.source());
    clock.advance(0.5s);
    ASSERT_TRUE(answer.isReady());
    auto ready = test::waitFor(answer);
    // Compares the pointers: the caller gets the very transcription the source made, and has to
    // start it itself, as the zero starts below show.
    EXPECT_EQ(ready.transcription, script.transcription);
    clock.advance(2s);
    EXPECT_EQ(script.transcription->starts, 0);
    EXPECT_EQ(script.transcription->cancels, 0) << "the timer's late answer changes nothing";
}

TEST_F(LiveTranscriberStartTest, ALateTranscriptionIsCancelledAndTheCallerHearsNoAnswerAtTheLimit)
{
    script.delay = 2s;
    auto answer = start(script.source());
    clock.advance(1.5s);
    ASSERT_TRUE(answer.isReady());
    auto late = test::waitFor(answer);
    EXPECT_FALSE(late.isReady());
    EXPECT_EQ(late.reason, LiveTranscriptionUnavailable::noAnswer);
    // Brings the clock to 2 s, when the source delivers at last. Nobody is waiting for that
    // transcription any more, so it must be cancelled once instead of being left open.
    clock.advance(0.5s);
    EXPECT_EQ(script.transcription->cancels, 1);
}

TEST_F(LiveTranscriberStartTest, ALateFailureChangesNothing)
{
    script.delay = 3s;
    script.refusal = LiveTranscriptionUnavailable::language;
    auto answer = start(script.source());
    // One step passes both the limit at 1.5 s and the refusal at 3 s. The limit comes first, so
    // the reason is noAnswer and not language.
    clock.advance(3s);
    EXPECT_EQ(test::waitFor(answer).reason, LiveTranscriptionUnavailable::noAnswer);
}

struct RefusalCase {
    const char* name;
    std::optional<LiveTranscriptionUnavailable> refusal;
    // Makes the source throw something other than a refusal, which must come out as failed.
    bool otherError;
    LiveTranscriptionUnavailable reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class LiveTranscriberRefusalTest : public LiveTranscriberStartTest,
                                   public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LiveTranscriberRefusalTest, ARefusalBecomesItsReasonAndAnyOtherErrorFailed)
{
    script.refusal = GetParam().refusal;
    script.throwsOtherError = GetParam().otherError;
    auto answer = start(script.source());
    // The script has no delay set, so moving the clock by nothing is enough for the answer.
    clock.advance(0s);
    ASSERT_TRUE(answer.isReady());
    EXPECT_EQ(test::waitFor(answer).reason, GetParam().reason);
}

// The names end up in the test names, so they have to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Reasons, LiveTranscriberRefusalTest,
    ::testing::Values(
        RefusalCase{"language", LiveTranscriptionUnavailable::language, false, LiveTranscriptionUnavailable::language},
        RefusalCase{"model", LiveTranscriptionUnavailable::modelNotInstalled, false,
                    LiveTranscriptionUnavailable::modelNotInstalled},
        RefusalCase{"other", std::nullopt, true, LiveTranscriptionUnavailable::failed}),
    [](const auto& info) { return info.param.name; });

TEST_F(LiveTranscriberStartTest, TheDisabledSourceAnswersOffAtOnce)
{
    auto answer = start(LiveTranscriberSource::disabled());
    // The clock stays where it is: the answer needs the event loop alone and no part of the 1.5 s.
    test::runUntilIdle();
    ASSERT_TRUE(answer.isReady());
    EXPECT_EQ(test::waitFor(answer).reason, LiveTranscriptionUnavailable::off);
}

TEST(LiveTranscriptionUnavailableTest, RawValuesRoundTripAndNothingElseIsAccepted)
{
    for (auto reason : {LiveTranscriptionUnavailable::off, LiveTranscriptionUnavailable::language,
                        LiveTranscriptionUnavailable::modelNotInstalled, LiveTranscriptionUnavailable::format,
                        LiveTranscriptionUnavailable::failed, LiveTranscriptionUnavailable::noAnswer})
        EXPECT_EQ(fromRawValue<LiveTranscriptionUnavailable>(rawValue(reason)), reason);
    EXPECT_EQ(rawValue(LiveTranscriptionUnavailable::modelNotInstalled), QStringLiteral("modelNotInstalled"));
    // Raw values are matched by case, so "Off" is refused and gives an empty optional instead of a
    // default.
    EXPECT_EQ(fromRawValue<LiveTranscriptionUnavailable>(QStringLiteral("Off")), std::nullopt);
}

} // namespace
