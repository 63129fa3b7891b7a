// What a note costs. An import of ten minutes of speech (LibriVox readers, as an M4A file)
// through the note session and the file driver, pinned to one core: wall seconds per audio
// second and peak memory, against the decoder alone on the same speech (CPU seconds per audio
// second, as bench_recognition measures it). And the main thread's share of a live note at a
// two-hour transcript: one live result (appended, rendered into the draft and encoded for the
// recovery file, whose write runs on a worker) and one keystroke in the user's own notes (also
// a recovery write); the transcript holds 1,440 results of about five seconds each before the
// measurement starts.
#include "CoreBenchMain.h"
#include "ProcessUsage.h"
#include "SpeechClips.h"
#include "notecapture/NoteFileDriver.h"
#include "notecapture/NoteSession.h"
#include "platform/linux/FfmpegAudioFileReader.h"
#include "platform/linux/FfmpegAudioStreamExport.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"
#include "support/notecapture/FakeNoteCaptureDriver.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/MediaFixtures.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>


#include <chrono>
#include <ctime>
#include <memory>

using namespace cantomelle;

namespace {

using bench::peakMegabytes;

constexpr int kResults = 1440;
constexpr double kResultSeconds = 5.0;

const QString kWords = QStringLiteral("we should move the launch to the second week of March and tell the others");

struct RecordingNote {
    QTemporaryDir folder;
    test::FakeNoteCaptureDrivers drivers;
    std::unique_ptr<NoteSession> session;
    int results = 0;

    RecordingNote()
    {
        session = std::make_unique<NoteSession>(NoteSessionServices {
            .drafts = NoteDraftStore(folder.filePath(QStringLiteral("mac-library.json.recorded-note"))),
            .saveNote = {},
            .canStart = [] { return true; },
            .factory = drivers.live(),
            .importFactory = {},
        });
        session->start(NoteCaptureMode::bothSides);
        test::runUntilIdle();
        drivers.last().finishStart();
        test::runUntilIdle();
        while (results < kResults)
            addResult();
        test::runUntilIdle();
    }

    void addResult()
    {
        const double start = results * kResultSeconds;
        const NoteSource source = results % 3 == 0 ? NoteSource::meetingApp : NoteSource::microphone;
        drivers.last().result(source, start, start + kResultSeconds - 0.2, kWords);
        ++results;
    }
};

constexpr double kImportSeconds = 600;
// The readers one after another, again and again, for ten minutes.
struct Speech {
    std::vector<std::int16_t> samples;
    QTemporaryDir folder;
    QString m4a;

    Speech()
    {
        std::vector<std::int16_t> readers;
        for (const char* clip : bench::kLibriVoxReaders) {
            const auto recording = test::readWavFile(bench::kSpeechData + QString::fromLatin1(clip));
            readers.insert(readers.end(), recording.samples.begin(), recording.samples.end());
        }
        if (readers.empty())
            return;
        const auto frames = std::size_t(kImportSeconds * 16000);
        while (samples.size() < frames)
            samples.insert(samples.end(), readers.begin(), readers.end());
        samples.resize(frames);
        m4a = folder.filePath(QStringLiteral("Readers.m4a"));
        const auto* data = &samples;
        if (!test::writeMediaFile(m4a, { "ipod", "aac", false, 16000, 1, kImportSeconds },
                                  [data](long frame, int) { return (*data)[std::size_t(frame)] / 32768.0; })
                 .empty())
            m4a.clear();
    }
};

const Speech& speech()
{
    static const Speech made;
    return made;
}

// CPU seconds per audio second of the decoder alone, in 1,024-sample buffers.
double decoderRealTimeFactor(const std::vector<std::int16_t>& samples)
{
    const auto decoder = SphinxDecoder::load(SphinxModel::installed());
    const std::clock_t start = std::clock();
    for (std::size_t at = 0; at < samples.size(); at += 1024) {
        decoder->feed(samples.data() + at, std::min<std::size_t>(1024, samples.size() - at));
        benchmark::DoNotOptimize(decoder->takeClosed());
    }
    benchmark::DoNotOptimize(decoder->finish());
    return double(std::clock() - start) / CLOCKS_PER_SEC / (double(samples.size()) / 16000);
}

void BM_NoteImportTenMinutesOnOneCore(benchmark::State& state)
{
    if (speech().m4a.isEmpty() || !SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
        return;
    }
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    QTemporaryDir staging;
    double wall = 0;
    for (auto _ : state) {
        QTemporaryDir library;
        NoteSession session(NoteSessionServices {
            .drafts = NoteDraftStore(library.filePath(QStringLiteral("mac-library.json.recorded-note"))),
            .saveNote = {},
            .canStart = [] { return true; },
            .factory = {},
            .importFactory = NoteFileDriver::factory(
                NoteFileDriverServices {
                    .stagingFolder = staging.filePath(QStringLiteral("NoteImport")),
                    .openAudio = ffmpegAudioFileOpener(),
                    .exportAudio = ffmpegAudioStreamExporter(),
                    .transcriber = sphinxNoteTranscriberSource(decoders),
                    .supportedLocale = SphinxModel::supportedLocale,
                    .makeConverter = SwrAudioConverter::make,
                },
                [] { return QLocale(QStringLiteral("en_US")); }),
        });
        session.recoverDraft();
        test::runUntilIdle();
        const auto start = std::chrono::steady_clock::now();
        session.importRecording(speech().m4a);
        do
            test::waitFor(session.workEnded());
        while (session.isBusy());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (session.phase() != NoteSession::Phase::review)
            state.SkipWithError(session.message().toStdString().c_str());
    }
    const double perAudioSecond = wall / double(state.iterations()) / kImportSeconds;
    const double decoder = decoderRealTimeFactor(speech().samples);
    state.counters["wallPerAudioSecond"] = perAudioSecond;
    state.counters["decoderRTF"] = decoder;
    state.counters["ratioToDecoder"] = perAudioSecond / decoder;
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_NoteImportTenMinutesOnOneCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_NoteLiveResultAtTwoHours(benchmark::State& state)
{
    RecordingNote note;
    for (auto _ : state) {
        note.addResult();
        state.PauseTiming();
        test::runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["segments"] = note.results;
    state.counters["bodyBytes"] = double(note.session->draft()->body.toUtf8().size());
}
BENCHMARK(BM_NoteLiveResultAtTwoHours)->Unit(benchmark::kMillisecond);

void BM_NoteThoughtsKeystrokeAtTwoHours(benchmark::State& state)
{
    RecordingNote note;
    QString thoughts;
    for (auto _ : state) {
        thoughts += QLatin1Char('a');
        note.session->setThoughts(thoughts);
        state.PauseTiming();
        test::runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NoteThoughtsKeystrokeAtTwoHours)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Every thread of the import on one core.
    return bench::runCoreBenchmarks(argc, argv, bench::BenchCores::one);
}
