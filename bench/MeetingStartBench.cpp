// From asking for a both-sides capture to its first audio, on a PulseAudio server of the
// benchmark's own: an application's stream (a paplay child of a helper, as a browser's sound
// comes from a child process) and the microphone (the server's input). One iteration makes
// the stream, starts it and waits for the first buffer of each output; "to_microphone" and
// "to_app" are those two moments, in milliseconds after the start was asked for. The
// transcribers' preparation, which comes before it in a note's start, is not part of it.
#include "platform/linux/PulseLoop.h"
#include "platform/linux/PulseMeetingAudio.h"
#include "runtime/Logging.h"

#include "PrivatePulseAudio.h"
#include "support/EventLoop.h"
#include "support/WaveFixtures.h"

#include "CoreBenchMain.h"
#include "SpinEventsUntil.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>

using namespace cantomelle;

namespace {

using Instant = std::chrono::steady_clock::time_point;
using bench::spinEventsUntil;

// When each output's first buffer came, written on the server's thread.
struct FirstBuffers {
    std::atomic<std::int64_t> microphone{0};
    std::atomic<std::int64_t> app{0};
};

std::int64_t ticksNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

void BM_BothSidesStartToFirstAudio(benchmark::State& state)
{
    const auto server = test::PrivatePulseAudio::start(true);
    if (!server || QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty()) {
        state.SkipWithError("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are needed");
        return;
    }
    QTemporaryDir folder;
    std::vector<qint16> samples(48000 * 600);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(std::lround(0.3 * 32767 * std::sin(2 * M_PI * 440 * double(i) / 48000)));
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    QFile file(tone);
    file.open(QIODevice::WriteOnly);
    file.write(test::pcm16Wave(samples, 48000, 1));
    file.close();

    QProcess helper;
    helper.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("paplay --device=cues '%1'; exit 0").arg(tone)});
    helper.waitForStarted();
    const qint64 pid = helper.processId();
    const auto loop = PulseLoop::start(QStringLiteral("Cantomelle bench"), PulseLoop::Follow::playback, "meeting-audio", lcNotes());
    PulseMeetingAudio audio(loop, [pid] { return std::map<qint64, QString>{{pid, QStringLiteral("Helper")}}; });
    if (!spinEventsUntil([&] { return loop->isConnected() && !loop->sinkInputs().empty(); }, 10000)) {
        state.SkipWithError("the helper's stream never showed on the server");
        return;
    }

    double microphoneSum = 0;
    double appSum = 0;
    for (auto _ : state) {
        FirstBuffers first;
        auto stream = audio.makeStream(
            pid, QString::fromLatin1(test::PrivatePulseAudio::kInputId),
            [&first](MeetingAudioStream::Output output, const AudioBuffer&, Seconds) {
                auto& slot = output == MeetingAudioStream::Output::microphone ? first.microphone : first.app;
                std::int64_t none = 0;
                slot.compare_exchange_strong(none, ticksNow());
            },
            [](std::exception_ptr) {});
        const std::int64_t asked = ticksNow();
        auto starting = stream->start();
        const bool heard = spinEventsUntil([&] { return first.microphone && first.app; }, 10000);
        const auto since = [asked](std::int64_t at) {
            return std::chrono::duration<double>(std::chrono::steady_clock::duration(at - asked)).count();
        };
        if (!heard) {
            state.SkipWithError("no audio within 10 seconds");
            break;
        }
        const double latest = std::max(since(first.microphone), since(first.app));
        microphoneSum += since(first.microphone);
        appSum += since(first.app);
        state.SetIterationTime(latest);
        auto stopping = stream->stop();
        test::waitFor(stopping);
    }
    if (state.iterations() > 0) {
        state.counters["to_microphone"] = microphoneSum / double(state.iterations()) * 1000;
        state.counters["to_app"] = appSum / double(state.iterations()) * 1000;
    }
    helper.kill();
    helper.waitForFinished(5000);
}
BENCHMARK(BM_BothSidesStartToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runCoreBenchmarks(argc, argv);
}
