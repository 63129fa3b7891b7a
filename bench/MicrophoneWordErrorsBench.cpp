// The word error rate of the same clips recognised two ways in one run: fed straight into a
// dictation's recognition (the tap, the start hold, the feed with its conversion, the live
// decoder) from the fake microphone, and played into the virtual microphone of a PulseAudio
// server of the benchmark's own, recorded by the program's PulseAudio input as a dictation
// records and recognised the same way. The clips are Debian's recordings and dictation
// sentences read by flite's "slt" and "rms" voices, each after 0.3 s of quiet. "x_direct" is
// the microphone's rate over the direct one (aim: at most 1.2); "heard_nothing" counts the
// clips of which a road's decoding gave no words at all (aim: none), and the "heard" figures
// leave out the clips in which either road heard nothing. To see where words go, it also
// gives the level of the audio the decoder got through the microphone over the direct one's,
// how much longer it was, and how alike the two are once aligned (1 is the same audio).
// Run: build-bench/bench/bench_microphone_word_errors
#include "dictation/AudioInput.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/StartAudioHold.h"
#include "platform/AudioEngineCalls.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"

#include "CoreBenchMain.h"
#include "SpeechClips.h"
#include "TranscribedRecordings.h"
#include "WordErrors.h"
#include "app/SpeakersAndMicrophone.h"
#include "dictation/SpokenClip.h"
#include "support/EventLoop.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace cantomelle;

namespace {

// The start hold of a dictation keeps this much; every clip here is shorter.
constexpr double kHeldSeconds = 30;
constexpr int kWaitMs = 60'000;
constexpr double kQuietSeconds = 0.3;
constexpr std::size_t kFrame = 160;

const char* const kSentences[] = {
    "thanks for sending the report I will review it tomorrow morning",
    "let me know if you have any questions about the new project timeline",
    "can we move our meeting to thursday afternoon",
    "please send me the slides before the call",
    "I am running ten minutes late for the meeting",
    "the budget looks good but we need another week",
    "could you book a table for four people tonight",
    "remember to pick up some milk on the way home",
};

struct Clip {
    QString said;
    test::Recording recording;
    QString rawFile;
};

std::optional<std::vector<Clip>> clipSet(const QString& folder)
{
    auto recordings = bench::transcribedRecordings();
    if (!recordings)
        return std::nullopt;
    std::vector<Clip> clips;
    for (auto& [said, recording] : *recordings)
        clips.push_back({ said, std::move(recording), {} });
    for (const char* sentence : kSentences) {
        for (const QString& voice : { QStringLiteral("slt"), QStringLiteral("rms") }) {
            auto spoken = test::spokenClip(QString::fromLatin1(sentence), voice, folder);
            if (!spoken)
                return std::nullopt;
            clips.push_back({ QString::fromLatin1(sentence), std::move(*spoken), {} });
        }
    }
    // paplay plays the raw samples into the microphone. A person speaks a moment after the start
    // cue.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].recording.samples.empty())
            return std::nullopt;
        auto& samples = clips[i].recording.samples;
        samples.insert(samples.begin(), std::size_t(kQuietSeconds * 16000), 0);
        clips[i].rawFile = QDir(folder).filePath(QStringLiteral("clip%1.raw").arg(i));
        QFile raw(clips[i].rawFile);
        const auto bytes = qint64(clips[i].recording.samples.size() * sizeof(std::int16_t));
        if (!raw.open(QIODevice::WriteOnly)
            || raw.write(reinterpret_cast<const char*>(clips[i].recording.samples.data()), bytes) != bytes)
            return std::nullopt;
    }
    return clips;
}

QCoro::Task<QString> finalText(std::shared_ptr<LiveTranscription> transcription)
{
    QStringList texts;
    auto stream = transcription->pieces();
    while (auto piece = co_await stream.next()) {
        if (piece->isFinal)
            texts.push_back(piece->text);
    }
    co_return texts.join(QLatin1Char(' '));
}

struct Heard {
    QString text;
    // What the decoder was fed, at its own format.
    std::vector<std::int16_t> audio;
};

// One dictation: the input opened and its audio held, the engine started and handed the
// audio, `speak`, then Stop. With `speaksAtCue` the person waits for the start cue, which comes
// once the input captures.
Heard heardThrough(AudioHardware& hardware, const std::shared_ptr<WarmSphinxDecoder>& decoders, bool speaksAtCue,
    const std::function<bool(AudioEngine&)>& speak)
{
    QTemporaryDir folder;
    UserDefaults defaults(QDir(folder.path()).filePath(QStringLiteral("defaults.json")));
    AudioInput input(hardware, defaults, false);
    auto hold = std::make_shared<StartAudioHold>(kHeldSeconds);
    auto opened = openMicrophoneTap(hardware, input, TapContext { nullptr, nullptr, nullptr, nullptr, hold });
    if (!opened)
        return {};
    const std::shared_ptr<AudioEngine> engine = opened->engine;
    engine->prepare();
    auto starting = AudioEngineCalls::start(engine);
    if (test::waitFor(starting)
        || (speaksAtCue && !test::processEventsUntil([&] { return hold->heldSeconds() > 0; }, kWaitMs)))
        return {};

    auto source = sphinxTranscriberSource(decoders);
    auto preparing = source.prepare(QLocale(QStringLiteral("en-US")), {});
    auto transcription = test::waitFor(preparing);
    AnalyzerInputStream analyzerInput;
    auto feed = RecognitionFeed::forNewerEngine(transcription->audioFormat(), analyzerInput, SwrAudioConverter::make);
    auto transcribing = transcription->start(analyzerInput);
    test::waitFor(transcribing);
    auto reading = finalText(transcription);
    hold->handOver(feed);

    const bool spoken = speak(*engine);
    auto stopping = AudioEngineCalls::stop(engine, lcRecognition());
    test::waitFor(stopping);
    engine->inputNode().removeTap();
    feed->close();
    auto finishing = transcription->finish();
    test::waitFor(finishing);
    Heard heard { test::waitFor(reading), {} };
    if (!spoken)
        return {};
    for (const AudioBufferPtr& buffer : feed->replayBuffers()) {
        const auto* samples = buffer->samples<std::int16_t>(0);
        heard.audio.insert(heard.audio.end(), samples, samples + buffer->frameLength());
    }
    return heard;
}

double rms(const std::vector<std::int16_t>& samples)
{
    double power = 0;
    for (const std::int16_t sample : samples)
        power += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(power / double(samples.size()));
}

// The energy of each 10 ms of the audio.
std::vector<double> envelope(const std::vector<std::int16_t>& samples)
{
    std::vector<double> energies(samples.size() / kFrame);
    for (std::size_t i = 0; i < energies.size() * kFrame; ++i)
        energies[i / kFrame] += double(samples[i]) * samples[i];
    return energies;
}

// The normalised correlation of `heard` against `sent` with `heard` moved `shift` steps later.
template <class T> double correlation(const std::vector<T>& sent, const std::vector<T>& heard, std::ptrdiff_t shift)
{
    double both = 0;
    double sentPower = 0;
    double heardPower = 0;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, -shift);
         i < std::ptrdiff_t(sent.size()) && i + shift < std::ptrdiff_t(heard.size()); ++i) {
        const double a = double(sent[std::size_t(i)]);
        const double b = double(heard[std::size_t(i + shift)]);
        both += a * b;
        sentPower += a * a;
        heardPower += b * b;
    }
    return sentPower > 0 && heardPower > 0 ? both / std::sqrt(sentPower * heardPower) : 0;
}

// How alike the audio the decoder got both ways is: aligned by their envelopes within half a
// second, then sample by sample within 10 ms.
double likeness(const std::vector<std::int16_t>& sent, const std::vector<std::int16_t>& heard)
{
    const std::vector<double> sentEnergies = envelope(sent);
    const std::vector<double> heardEnergies = envelope(heard);
    std::ptrdiff_t frames = 0;
    double bestFrames = -1;
    for (std::ptrdiff_t shift = -50; shift <= 50; ++shift) {
        const double alike = correlation(sentEnergies, heardEnergies, shift);
        if (alike > bestFrames) {
            bestFrames = alike;
            frames = shift;
        }
    }
    double best = 0;
    const auto around = frames * std::ptrdiff_t(kFrame);
    for (std::ptrdiff_t shift = around - std::ptrdiff_t(kFrame); shift <= around + std::ptrdiff_t(kFrame); ++shift)
        best = std::max(best, correlation(sent, heard, shift));
    return best;
}

// The word errors of one road, over every clip and over the clips both roads heard something in.
struct Road {
    bench::WordErrors all;
    bench::WordErrors whereBothHeard;
    int heardNothing = 0;
};

void BM_MicrophoneAgainstDirectWordErrors(benchmark::State& state)
{
    if (!SphinxModel::installed().isInstalled()
        || !QFile::exists(bench::kSpeechData + QStringLiteral("goforward.raw"))) {
        state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
        return;
    }
    QTemporaryDir folder;
    const auto clips = clipSet(folder.path());
    if (!clips) {
        state.SkipWithError("flite is not installed or could not read the sentences");
        return;
    }
    auto audio = test::SpeakersAndMicrophone::start();
    if (!audio) {
        state.SkipWithError("no PulseAudio server can be started here");
        return;
    }
    // The program's sound client finds the server as a desktop's would.
    qputenv("PULSE_SERVER", audio->serverAddress().toUtf8());
    PulseAudioHardware microphone(
        PulseLoop::start(QStringLiteral("Cantomelle bench"), PulseLoop::Follow::inputs, "microphone", lcRecognition()));
    if (!test::processEventsUntil([&] { return microphone.defaultInputDevice().has_value(); }, kWaitMs)) {
        state.SkipWithError("the virtual microphone is not listed");
        return;
    }
    test::FakeAudioHardware direct;
    direct.addInput(1, QStringLiteral("test-mic"), QStringLiteral("Test Mic"));
    direct.defaultDevice = 1;
    direct.script.inputFormat = test::int16Format(16000, 1);
    const auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());

    Road straightRoad;
    Road microphoneRoad;
    double levelRatios = 0;
    double extraSeconds = 0;
    double likenesses = 0;
    for (auto _ : state) {
        for (const Clip& clip : *clips) {
            const Heard straight = heardThrough(direct, decoders, false, [&](AudioEngine& engine) {
                auto& fake = static_cast<test::FakeAudioEngine&>(engine);
                fake.playOnSourceThread(test::chunked(clip.recording, 1024));
                fake.waitForSource();
                return true;
            });
            const Heard played = heardThrough(microphone, decoders, true, [&](AudioEngine&) {
                return audio->playIntoMicrophone(clip.rawFile)
                    && test::processEventsUntil([&] { return audio->playbackFinished(); }, kWaitMs);
            });
            if (played.audio.empty() || straight.audio.empty()) {
                state.SkipWithError("a clip did not reach the decoder");
                return;
            }
            const std::pair<Road*, QString> roads[]
                = { { &straightRoad, straight.text }, { &microphoneRoad, played.text } };
            for (const auto& [road, text] : roads) {
                road->all.add(clip.said, text);
                road->heardNothing += text.trimmed().isEmpty() ? 1 : 0;
                if (!straight.text.trimmed().isEmpty() && !played.text.trimmed().isEmpty())
                    road->whereBothHeard.add(clip.said, text);
            }
            const double alike = likeness(straight.audio, played.audio);
            levelRatios += rms(played.audio) / rms(straight.audio);
            extraSeconds += double(played.audio.size()) / 16000 - double(straight.audio.size()) / 16000;
            likenesses += alike;
            if (qEnvironmentVariableIsSet("CANTOMELLE_BENCH_VERBOSE"))
                qInfo().noquote() << "said:" << clip.said << "\n  direct:" << straight.text
                                  << "\n  microphone:" << played.text << "\n  likeness:" << alike;
        }
    }
    const double count = double(clips->size());
    state.counters["clips"] = count;
    state.counters["words"] = straightRoad.all.referenceWords();
    state.counters["wer_direct_pct"] = straightRoad.all.rate() * 100;
    state.counters["wer_microphone_pct"] = microphoneRoad.all.rate() * 100;
    state.counters["x_direct"] = microphoneRoad.all.rate() / std::max(straightRoad.all.rate(), 1e-9);
    // A clip of which either road heard nothing says little of the microphone; without those
    // clips the two roads' audio is compared alone.
    state.counters["heard_nothing_direct"] = straightRoad.heardNothing;
    state.counters["heard_nothing_microphone"] = microphoneRoad.heardNothing;
    state.counters["wer_direct_heard_pct"] = straightRoad.whereBothHeard.rate() * 100;
    state.counters["wer_microphone_heard_pct"] = microphoneRoad.whereBothHeard.rate() * 100;
    state.counters["x_direct_heard"]
        = microphoneRoad.whereBothHeard.rate() / std::max(straightRoad.whereBothHeard.rate(), 1e-9);
    state.counters["level_ratio"] = levelRatios / count;
    state.counters["extra_ms"] = extraSeconds / count * 1e3;
    state.counters["likeness"] = likenesses / count;
}
BENCHMARK(BM_MicrophoneAgainstDirectWordErrors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
