/*
 * Checks how meeting audio is captured and how the apps that play are told apart, first against a
 * private PulseAudio server in real time, then with no server at all on a clock the test moves. In
 * the first half, paplay processes feed null sinks, the stream's callback sorts buffers into one
 * tally for the app and one for the microphone, and the tests judge loudness, frame counts and
 * reported stops from those. The fixture loads its sinks before it connects, and a helper has to
 * be started before a stream can be made for it. In the second half the desktop's window list
 * blocks until the test releases it, so that the lookup's time budget can be crossed exactly.
 */
#include "platform/linux/PulseMeetingAudio.h"
#include "platform/linux/PulseMeetingStream.h"

#include "PrivatePulseAudio.h"
#include "runtime/Logging.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"
#include "support/WaveFixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cmath>
#include <mutex>

namespace cantomelle {
namespace {

// What one output of the stream brought: frames and the sum of squares of its samples.
struct Heard {
    // Taken by add and by both readers, so that rms divides squares and samples that belong to the
    // same buffers.
    std::mutex lock;
    std::int64_t frames = 0;
    double squares = 0;
    std::int64_t samples = 0;
    // Buffers that began before the one before them ended, as a relay would refuse them.
    int backwards = 0;
    // Empty until the first buffer, which therefore has nothing to be compared with.
    std::optional<Seconds> end;

    void add(const AudioBuffer& buffer, Seconds at)
    {
        std::lock_guard guard(lock);
        // Overlaps of up to 0.05 s pass as jitter: after a buffer that ended at 1.10 s, one that
        // begins at 1.06 s is accepted and one at 1.04 s is counted.
        if (end && at < *end - Seconds(0.05))
            ++backwards;
        end = at + Seconds(buffer.duration());
        const auto* data = buffer.samples<float>(0);
        // Samples of all channels lie interleaved behind channel 0's pointer, so 480 stereo frames
        // make 960 values to sum.
        const auto count = std::size_t(buffer.frameLength()) * std::size_t(buffer.format().channels);
        for (std::size_t i = 0; i < count; ++i)
            squares += double(data[i]) * data[i];
        samples += std::int64_t(count);
        frames += buffer.frameLength();
    }
    double rms()
    {
        std::lock_guard guard(lock);
        // Gives 0 when nothing was heard, the same as silence: a test for quiet must first wait
        // for frames.
        return samples ? std::sqrt(squares / double(samples)) : 0;
    }
    std::int64_t framesSoFar()
    {
        std::lock_guard guard(lock);
        return frames;
    }
};

// The sound server runs in real time: the test waits for it, with a deadline.
template <class Condition>
bool within(int milliseconds, Condition condition)
{
    // The condition is tried before the deadline, so one that already holds passes at once, and it
    // is tried once more after the last turn of the event loop. Turning the loop is what lets
    // queued calls and waiting coroutines go on meanwhile.
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// ASSERT returns from this function only: after a failed command the caller carries on, with the
// test already marked as failed.
void run(const QStringList& command)
{
    QProcess process;
    process.start(command.front(), command.mid(1));
    ASSERT_TRUE(process.waitForFinished(10000)) << command.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << command.join(' ').toStdString() << process.readAllStandardError().toStdString();
}

class PulseMeetingAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("pulseaudio-utils is not installed");
        server = test::PrivatePulseAudio::start(true);
        if (!server)
            CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
        // The microphone hears its own output, apart from the one applications play to.
        run({QStringLiteral("pactl"), QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
             QStringLiteral("sink_name=micsink")});
        // The virtual source takes micsink's monitor as its master, so that sink has to be loaded
        // first.
        run({QStringLiteral("pactl"), QStringLiteral("load-module"), QStringLiteral("module-virtual-source"),
             QStringLiteral("source_name=vmic"), QStringLiteral("master=micsink.monitor")});
        tone = writeWave(QStringLiteral("tone.wav"), 0.5);
        silence = writeWave(QStringLiteral("silence.wav"), 0.0);
        loop = PulseLoop::start(
            QStringLiteral("Cantomelle tests"), PulseLoop::Follow::playback, "meeting-audio", lcNotes());
        // Reads `owners` when asked, not now: startHelper fills it in later, once the process id
        // is known.
        audio = std::make_unique<PulseMeetingAudio>(loop, [this] { return owners; });
        ASSERT_TRUE(within(10000, [this] { return loop->isConnected(); }));
    }

    void TearDown() override
    {
        // Not every test starts all three; kill and waitForFinished do nothing for a process that
        // never ran.
        for (QProcess* player : {&helper, &stray, &microphone}) {
            player->kill();
            player->waitForFinished(5000);
        }
    }

    QString writeWave(const QString& name, double amplitude)
    {
        // 20 s at 48 kHz, 960000 samples, because each player plays its file once and the sound
        // must outlast the waits. At amplitude 0.5 the sine has an RMS of about 0.35, far above
        // the 0.05 the tests ask for.
        std::vector<qint16> samples(48000 * 20);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * double(i) / 48000)));
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pcm16Wave(samples, 48000, 1));
        return path;
    }

    // A helper process whose child plays `file`: its sound is put down to the helper.
    void startHelper(const QString& file)
    {
        // The command after paplay keeps the shell alive as its parent. If paplay came last, a
        // shell may replace itself with it, and the sound would come from the helper's own process
        // instead of a child.
        helper.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("paplay --device=cues '%1'; exit 0").arg(file)});
        ASSERT_TRUE(helper.waitForStarted());
        owners = {{helper.processId(), QStringLiteral("Helper")}};
    }

    // Needs startHelper first, as the process id is 0 until then. The callbacks write to the
    // fixture, so the stream must not outlive it; the tests keep it in a local variable.
    std::unique_ptr<MeetingAudioStream> streamOfHelper()
    {
        return audio->makeStream(
            helper.processId(), QStringLiteral("vmic"),
            [this](MeetingAudioStream::Output output, const AudioBuffer& buffer, Seconds at) {
                EXPECT_LE(buffer.frameLength(), PulseMeetingStream::largestBuffer);
                (output == MeetingAudioStream::Output::app ? app : mic).add(buffer, at);
            },
            [this](std::exception_ptr) { ++stops; });
    }

    // Waits for a task with a deadline. Callers pass temporaries, so the coroutine takes the task
    // by value and keeps it in its own frame. A task that throws never sets `done`, and so shows
    // up as a failure after 10 s.
    template <class Task>
    void await(Task&& task)
    {
        bool done = false;
        auto waiter = [](Task task, bool& done) -> QCoro::Task<void> {
            co_await task;
            done = true;
        };
        auto running = waiter(std::forward<Task>(task), done);
        ASSERT_TRUE(within(10000, [&] { return done; }));
    }

    ActiveAudioAppsSnapshot playingNow()
    {
        auto asked = audio->activeApps();
        return test::waitFor(asked);
    }

    test::TemporaryFolder folder;
    std::unique_ptr<test::PrivatePulseAudio> server;
    std::shared_ptr<PulseLoop> loop;
    std::unique_ptr<PulseMeetingAudio> audio;
    std::map<qint64, QString> owners;
    QString tone;
    QString silence;
    QProcess helper;
    QProcess stray;
    QProcess microphone;
    Heard app;
    Heard mic;
    std::atomic<int> stops{0};
};

TEST_F(PulseMeetingAudioTest, theChosenAppIsHeardAloneAndTheMicrophoneApart)
{
    startHelper(silence);
    stray.start(QStringLiteral("paplay"), {QStringLiteral("--device=cues"), tone});
    microphone.start(QStringLiteral("paplay"), {QStringLiteral("--device=micsink"), tone});
    // The helper's, the stray one's and the microphone's.
    ASSERT_TRUE(within(10000, [this] { return loop->sinkInputs().size() == 3; }));
    const auto playing = playingNow();
    EXPECT_EQ(playing.apps.front(), (AudioApp{helper.processId(), QStringLiteral("Helper")}));
    // The stray player has no window of its own or above it.
    EXPECT_TRUE(playing.uncertain);

    auto stream = streamOfHelper();
    await(stream->start());
    // Both sides must have delivered before loudness is judged, or the check for silence below
    // would pass on no samples at all.
    ASSERT_TRUE(within(10000, [this] { return app.framesSoFar() > 48000 && mic.framesSoFar() > 48000; }));
    // The helper plays silence beside a loud stray stream on the same output.
    EXPECT_LT(app.rms(), 1e-4);
    EXPECT_GT(mic.rms(), 0.05);
    await(stream->stop());
    EXPECT_EQ(stops, 0);
}

TEST_F(PulseMeetingAudioTest, theAppsStreamMovedToAnotherOutputKeepsComing)
{
    run({QStringLiteral("pactl"), QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
         QStringLiteral("sink_name=headphones")});
    startHelper(tone);
    // Makes sure the server already lists the helper's sound before the stream looks for it.
    ASSERT_TRUE(within(10000, [this] { return !playingNow().apps.empty(); }));
    auto stream = streamOfHelper();
    await(stream->start());
    ASSERT_TRUE(within(10000, [this] { return app.framesSoFar() > 24000; }));
    std::optional<std::uint32_t> index;
    // The helper is the only player in this test, so the last input seen is its own.
    for (const auto& input : loop->sinkInputs())
        index = input.index;
    ASSERT_TRUE(index);
    run({QStringLiteral("pactl"), QStringLiteral("move-sink-input"), QString::number(*index), QStringLiteral("headphones")});
    // Read after pactl has returned, so the frames counted from here show that capture outlived
    // the move.
    const auto before = app.framesSoFar();
    EXPECT_TRUE(within(10000, [&] { return app.framesSoFar() > before + 48000; }));
    EXPECT_GT(app.rms(), 0.05);
    EXPECT_EQ(app.backwards, 0);
    await(stream->stop());
    EXPECT_EQ(stops, 0);
}

TEST_F(PulseMeetingAudioTest, theServerGoingAwayIsReportedOnce)
{
    startHelper(tone);
    auto stream = streamOfHelper();
    await(stream->start());
    // Set up before the server goes, so that the warning finds it in place.
    test::ExpectWarning ended(QStringLiteral("Sound server connection ended"));
    server.reset();
    EXPECT_TRUE(within(10000, [this] { return stops > 0; }));
    // One more turn of the loop, so that a second report already queued would be counted before
    // the check for exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(playingNow().uncertain);
}

// A desktop that answers when the test lets it: the window list is read on a worker.
class WindowListBudgetTest : public test::ManualClockTest {
protected:
    void TearDown() override
    {
        // A worker may still be blocked in the window list, so it is let go before waiting for
        // idle. Releasing twice does no harm, as the flag just stays set.
        release();
        test::runUntilIdle();
        test::ManualClockTest::TearDown();
    }

    void release()
    {
        {
            std::lock_guard guard(lock);
            released = true;
        }
        answered.notify_all();
    }

    // The null loop stands for a missing sound server. The test's own process is among the windows
    // to show that it is left out: the case answered in time expects 41 and 42 alone.
    PulseMeetingAudio audio{nullptr, [this] {
                                std::unique_lock guard(lock);
                                answered.wait(guard, [this] { return released; });
                                return std::map<qint64, QString>{{QCoreApplication::applicationPid(), QStringLiteral("Us")},
                                                                 {42, QStringLiteral("Zoom")},
                                                                 {41, QStringLiteral("Firefox")}};
                            }};
    std::mutex lock;
    std::condition_variable answered;
    bool released = false;
};

struct BudgetCase {
    const char* name;
    Seconds answeredAfter; // on the clock; never when longer than the budget
    std::vector<AudioApp> apps;
};

class WindowListBudget : public WindowListBudgetTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(WindowListBudget, theWindowsAreListedOffTheMainThreadOrGivenUpOnceTheBudgetIsSpent)
{
    const BudgetCase& c = GetParam();
    std::optional<std::vector<AudioApp>> apps;
    {
        // Held only while the desktop has not answered; the scope ends before release().
        const test::HeldWorker held;
        auto listing = test::awaitInto(audio.windowedApps(), apps);
        test::runUntilIdle();
        EXPECT_FALSE(apps) << "the main thread goes on while the desktop is asked";
        // Stops at least 0.01 s short of the budget, however late the answer is due. For the 3 s
        // case the further 0.02 s then lands 0.01 s past it, so the lookup must give up between
        // the two checks.
        clock.advance(std::min(c.answeredAfter, MeetingAudio::lookupBudget - Seconds(0.01)));
        test::runUntilIdle();
        EXPECT_FALSE(apps);
        if (c.answeredAfter >= MeetingAudio::lookupBudget) {
            clock.advance(Seconds(0.02));
            test::runUntilIdle();
            EXPECT_TRUE(apps) << "given up while the desktop still has not answered";
        }
    }
    // The desktop answers; an answer given up on is dropped.
    release();
    test::runUntilIdle();
    ASSERT_TRUE(apps);
    EXPECT_EQ(*apps, c.apps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowListBudget,
    ::testing::Values(BudgetCase{"inTime", Seconds(1.5), {{41, QStringLiteral("Firefox")}, {42, QStringLiteral("Zoom")}}},
                      BudgetCase{"tooLate", Seconds(3), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is released before the checks, so a snapshot that asked the desktop would still be
// blocked and `playing` would be empty.
TEST_F(WindowListBudgetTest, noSoundServerMeansAnUncertainSnapshotWithoutAskingTheDesktop)
{
    std::optional<ActiveAudioAppsSnapshot> playing;
    auto asking = test::awaitInto(audio.activeApps(), playing);
    test::runUntilIdle();
    ASSERT_TRUE(playing);
    EXPECT_TRUE(playing->apps.empty());
    EXPECT_TRUE(playing->uncertain);
}

} // namespace
} // namespace cantomelle
