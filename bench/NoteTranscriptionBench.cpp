// Ten minutes of a both-sides note on one core: the microphone and the application's sound,
// as the sound server delivers them (1,024 frames of 48 kHz stereo float at a time), through
// the meeting output into two relays, two transcribers and the speaker tap, fed as fast as
// the transcribers take it. CPU seconds per audio second against twice the decoder's alone
// (its real-time factor measured on the same speech as bench_recognition does, and final-only
// as the transcribers decode), peak memory, and the time from Stop to the speaker labels (the
// transcribers catching up, then the clustering).
#include "CoreBenchMain.h"
#include "ProcessUsage.h"
#include "SpeechClips.h"
#include "dictation/AudioMeter.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteInputHealth.h"
#include "notecapture/NoteMeetingAudioOutput.h"
#include "notecapture/NoteSpeakerTap.h"
#include "notecapture/NoteTranscriber.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"
#include "support/platform/AudioSamples.h"

#include <QEventLoop>
#include <QMetaObject>

#include <benchmark/benchmark.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace cantomelle;

namespace {

using bench::cpuSeconds;
using bench::peakMegabytes;

constexpr double kAudioSeconds = 600;
constexpr double kStreamRate = 48'000;
constexpr std::uint32_t kStreamFrames = 1'024;
const AudioFormat kStreamFormat{AudioSampleType::float32, kStreamRate, 2, true};
// The feed waits while a relay holds this much audio: below its bound, so nothing overflows.
constexpr double kFedAheadSeconds = 20;

// 16 kHz speech of each side, played round and round for the ten minutes: the microphone
// hears the LibriVox reader, the application plays the reader and the goforward speaker in turn.
struct Speech {
    std::vector<std::int16_t> microphone;
    std::vector<std::int16_t> app;

    Speech()
    {
        const auto goforward = test::readRaw16kFile(bench::kSpeechData + QStringLiteral("goforward.raw")).samples;
        for (const char* clip : bench::kLibriVoxReaders) {
            const auto reader = test::readWavFile(bench::kSpeechData + QString::fromLatin1(clip)).samples;
            if (reader.empty() || goforward.empty()) {
                microphone.clear();
                app.clear();
                return;
            }
            microphone.insert(microphone.end(), reader.begin(), reader.end());
            app.insert(app.end(), reader.begin(), reader.end());
            app.insert(app.end(), goforward.begin(), goforward.end());
        }
    }

    bool isEmpty() const { return microphone.empty() || app.empty(); }
};

const Speech& speech()
{
    static const Speech made;
    return made;
}

// The 1,024 stream frames from `frame` on, the 16 kHz speech stretched to 48 kHz.
AudioBuffer streamBuffer(const std::vector<std::int16_t>& speech, std::int64_t frame)
{
    AudioBuffer buffer(kStreamFormat, kStreamFrames);
    buffer.setFrameLength(kStreamFrames);
    float* out = buffer.samples<float>(0);
    for (std::uint32_t i = 0; i < kStreamFrames; ++i) {
        const float sample = float(speech[std::size_t((frame + i) / 3) % speech.size()]) / 32768.0f;
        out[2 * i] = sample;
        out[2 * i + 1] = sample;
    }
    return buffer;
}

// CPU seconds per audio second of the decoder alone, in 1,024-sample buffers, with or without
// a partial result after each buffer.
double decoderRealTimeFactor(const std::vector<std::int16_t>& samples, bool partials)
{
    const auto decoder = SphinxDecoder::load(SphinxModel::installed());
    const double start = cpuSeconds();
    for (std::size_t at = 0; at < samples.size(); at += 1024) {
        decoder->feed(samples.data() + at, std::min<std::size_t>(1024, samples.size() - at));
        if (partials)
            benchmark::DoNotOptimize(decoder->partial());
        benchmark::DoNotOptimize(decoder->takeClosed());
    }
    benchmark::DoNotOptimize(decoder->finish());
    return (cpuSeconds() - start) / (double(samples.size()) / 16000);
}

// One side's relay into its transcriber, as a live note prepares them.
struct Side {
    std::shared_ptr<NoteTranscriber> transcriber;
    std::shared_ptr<NoteAudioRelay> relay;
};

Side prepareSide(const LiveTranscriberSource& source, NoteSpeakerFeatures::Ranges* ranges, std::atomic<int>& failures)
{
    Side side;
    side.transcriber = test::waitFor(NoteTranscriber::start(source, QLocale(QStringLiteral("en_US"))));
    side.relay = std::make_shared<NoteAudioRelay>(side.transcriber->outputFormat(), 0,
                                                  NoteAudioRelay::liveBacklogSeconds, &SwrAudioConverter::make);
    auto onResult = [ranges](NoteTimeRange range, QString) {
        if (ranges)
            ranges->emplace_back(range.start, range.end());
    };
    auto onFailure = [&failures](std::exception_ptr) { ++failures; };
    test::waitFor(side.transcriber->analyze(side.relay->stream(), std::move(onResult), std::move(onFailure)));
    return side;
}

void BM_BothSidesNoteTenMinutesOnOneCore(benchmark::State& state)
{
    if (speech().isEmpty() || !SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
        return;
    }
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    const LiveTranscriberSource source = sphinxNoteTranscriberSource(decoders);
    double cpu = 0;
    double stopToLabels = 0;
    double labelsOnly = 0;
    std::size_t appSegments = 0;
    int speakers = 0;
    for (auto _ : state) {
        std::atomic<int> failures = 0;
        NoteSpeakerFeatures::Ranges appRanges;
        const Side microphone = prepareSide(source, nullptr, failures);
        const Side app = prepareSide(source, &appRanges, failures);
        NoteMeetingAudioOutput output;
        output.relays = { { NoteSource::microphone, microphone.relay }, { NoteSource::meetingApp, app.relay } };
        output.meter = std::make_shared<AudioMeter>();
        output.health = std::make_shared<NoteInputHealth>();
        output.sourceMeters = { { NoteSource::microphone, std::make_shared<AudioMeter>() },
            { NoteSource::meetingApp, std::make_shared<AudioMeter>() } };
        output.speakers = std::make_shared<NoteSpeakerTap>(&SwrAudioConverter::make);
        output.failed = [&failures](std::exception_ptr) { ++failures; };

        const double cpuStart = cpuSeconds();
        QEventLoop loop;
        // The sound server's thread; the main thread meanwhile delivers the results.
        std::thread stream([&] {
            const auto fedAhead = std::int64_t(kFedAheadSeconds * 16000);
            const auto total = std::int64_t(kAudioSeconds * kStreamRate);
            for (std::int64_t frame = 0; frame < total; frame += kStreamFrames) {
                while (microphone.relay->backlogFrames() > fedAhead || app.relay->backlogFrames() > fedAhead)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const Seconds at(double(frame) / kStreamRate);
                output.handle(MeetingAudioStream::Output::microphone, streamBuffer(speech().microphone, frame), at);
                output.handle(MeetingAudioStream::Output::app, streamBuffer(speech().app, frame), at);
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        stream.join();

        const auto stop = std::chrono::steady_clock::now();
        if (microphone.relay->finish() || app.relay->finish())
            ++failures;
        test::waitFor(microphone.transcriber->finish());
        test::waitFor(app.transcriber->finish());
        const auto labelling = std::chrono::steady_clock::now();
        const auto labels = output.speakers->speakerLabels(appRanges);
        const auto labelled = std::chrono::steady_clock::now();
        stopToLabels += std::chrono::duration<double>(labelled - stop).count();
        labelsOnly += std::chrono::duration<double>(labelled - labelling).count();
        cpu += cpuSeconds() - cpuStart;
        appSegments = appRanges.size();
        speakers = labels && !labels->empty() ? 1 + *std::max_element(labels->begin(), labels->end()) : 0;
        if (failures > 0)
            state.SkipWithError("a relay or a transcriber failed");
    }
    const double iterations = double(state.iterations());
    state.counters["peakMB"] = peakMegabytes();
    const double perAudioSecond = cpu / iterations / kAudioSeconds;
    const double withPartials = decoderRealTimeFactor(speech().microphone, true);
    const double finalOnly = decoderRealTimeFactor(speech().microphone, false);
    state.counters["cpuPerAudioSecond"] = perAudioSecond;
    state.counters["decoderRTF"] = withPartials;
    state.counters["ratioToTwoDecoders"] = perAudioSecond / (2 * withPartials);
    state.counters["finalOnlyDecoderRTF"] = finalOnly;
    state.counters["ratioToTwoFinalOnlyDecoders"] = perAudioSecond / (2 * finalOnly);
    state.counters["stopToLabelsMs"] = stopToLabels / iterations * 1e3;
    state.counters["labelsOnlyMs"] = labelsOnly / iterations * 1e3;
    state.counters["appSegments"] = double(appSegments);
    state.counters["speakers"] = speakers;
}
BENCHMARK(BM_BothSidesNoteTenMinutesOnOneCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv, bench::BenchCores::one);
}
