// What a live both-sides note costs the main thread: the real capture driver over a scripted
// sound server, microphone and transcribers, on the manual clock. One iteration is one second
// of the note: ten tenths of both sources' sound handed over as the server's thread would,
// the driver's health and level checks on the clock, and one finished sentence from each
// source. Only the main thread's own CPU time is counted (the hand-over and the relays' drain
// threads are not), so "main_share" is the share of each second the main thread spends.
#include "dictation/AudioInput.h"
#include "notecapture/MeetingPicker.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteCaptureDriver.h"
#include "platform/linux/SwrAudioConverter.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/notecapture/TaskEnding.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeMeetingAudio.h"
#include "support/platform/FakeSpeechEngines.h"

#include "CoreBenchMain.h"
#include "ProcessUsage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace cantomelle;

namespace {

using bench::threadCpuSeconds;

// Takes the picker's question and drops the Answer without calling it, so a picker opened during
// the run gets no choice from here.
struct NoAnswer final : MeetingPickerPresenter {
    void present(Answer) override {}
    void dismiss() override {}
};

void BM_BothSidesNoteMainThreadPerSecond(benchmark::State& state)
{
    // The manual clock is shared by the whole process, so it is reset before use, and the clock it
    // displaces is kept to be put back at the end.
    test::ManualClock& clock = test::ManualClock::shared();
    clock.reset();
    Clock* previous = Clock::install(&clock);
    {
        // The inner block makes everything built on the manual clock go away before the previous
        // clock returns. Locals die in reverse order, so the driver, declared late, goes before
        // the hardware, meeting selection and counter it was given.
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
        test::FakeAudioHardware hardware;
        hardware.addInput(5, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"));
        hardware.defaultDevice = 5;
        AudioInput input(hardware, defaults, false);
        test::FakePermissions permissions;
        test::FakeLiveTranscriberSource engine;
        engine.freshEach = true;
        test::FakeMeetingAudio audio;
        audio.launch(8, QStringLiteral("Zoom"));
        audio.playing = {{{8, QStringLiteral("Zoom")}}, false};
        MeetingSourceSelection meeting(audio, nullptr, 100);
        auto presenter = std::make_shared<NoAnswer>();
        int results = 0;
        // Results are only counted, through a reference to the local above; errors and messages
        // are dropped.
        NoteCaptureCallbacks callbacks{[&results](NoteSource, NoteTimeRange, const QString&) { ++results; },
                                       [](std::exception_ptr) {}, [](const QString&) {}};
        auto driver = std::make_shared<NoteCaptureDriver>(
            NoteCaptureMode::bothSides,
            NoteCaptureDriverServices{input, hardware, permissions, engine.source(), &SwrAudioConverter::make,
                                      QLocale(QStringLiteral("en_US")), &meeting, &audio,
                                      [presenter] { return std::make_unique<MeetingPicker>(presenter, 100); }},
            std::move(callbacks));

        const AudioFormat stereo{AudioSampleType::float32, 48'000, 2, true};
        // 4,800 frames at 48,000 a second are 0.1 s, the same step the clock takes after each
        // hand-over.
        const auto tenth = test::constantBuffer(stereo, 4'800, 0.3);
        // Gives both outputs the same buffer with the same time stamp, taken before the clock
        // moves. It uses the newest stream, so at least one must exist when it is called.
        auto hear = [&] {
            for (const auto output : {MeetingAudioStream::Output::microphone, MeetingAudioStream::Output::app})
                audio.streams.back()->deliver(output, *tenth, clock.now());
        };
        // Three states: empty while the start is pending, a null pointer once it succeeded, and an
        // exception if it failed.
        std::optional<std::exception_ptr> started;
        auto starting = test::recordEnd(driver->start(), started);
        test::runUntilIdle();
        for (int source = 0; source < 2; ++source) {
            clock.advance(Seconds{0});
            test::runUntilIdle();
        }
        // The start gets sound while it is pending, for at most 50 tenths, or 5 s of manual time.
        // The test for an empty stream list keeps hear() from calling back() on nothing.
        for (int tries = 0; tries < 50 && !started && !audio.streams.empty(); ++tries) {
            hear();
            clock.advance(Seconds(0.1));
            test::runUntilIdle();
        }
        // True both for a start that never ended and for one that ended with an exception.
        if (!started || *started) {
            state.SkipWithError("the note did not start");
        } else {
            double second = 0;
            for (auto _ : state) {
                double spent = 0;
                for (int tenthOfSecond = 0; tenthOfSecond < 10; ++tenthOfSecond) {
                    hear();
                    // Read after hear(), which runs on this same thread and would otherwise be
                    // counted as main-thread work.
                    const double before = threadCpuSeconds();
                    clock.advance(Seconds(0.1));
                    test::runUntilIdle();
                    spent += threadCpuSeconds() - before;
                }
                // The sentences are timed apart from the ten tenths and added to the same sum.
                // Their range follows the iteration: the third one reports 2 s to 3 s.
                const double before = threadCpuSeconds();
                for (const auto& transcription : engine.made)
                    transcription->report({QStringLiteral("We should move the launch to March."), second, second + 1, true});
                test::runUntilIdle();
                spent += threadCpuSeconds() - before;
                second += 1;
                state.SetIterationTime(spent);
            }
        }
        // With both flags the counter becomes the manual time divided by the iterations. As an
        // iteration stands for one second, 0.24 s over 120 iterations gives 0.002, or 0.2 % of the
        // thread.
        state.counters["main_share"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate
                                                                   | benchmark::Counter::kInvert);
        state.counters["results"] = results;
        engine.abandonPrepares();
        // The stop is waited for and the event loop drained while the objects the driver uses
        // still exist.
        auto stopping = driver->stop(false);
        test::waitFor(stopping);
        test::runUntilIdle();
    }
    Clock::install(previous);
}
// A fixed count makes each run a note of two minutes, and manual time makes the CPU seconds set
// above the reported figure.
BENCHMARK(BM_BothSidesNoteMainThreadPerSecond)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(120);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runCoreBenchmarks(argc, argv);
}
