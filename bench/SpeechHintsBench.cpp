// The dictionary's hints on the real decoder, on this benchmark's own clip set
// (speech-hints-sentences.txt read by flite's "rms" and "slt" voices, clean and with white
// noise at 20 dB from sox): the recall of the dictionary's words and the word error rate with
// and without the hundred hints; the word error rate of Debian's recordings, which hold no hint
// word, with and without; the real-time factor with hints as a ratio to without (one core);
// the time from a dictionary change to hints ready, and the hand-over decoder's load with its
// preparation, as ratios to one bare decoder load; and the resident memory the hints add.
// Run: build-bench/bench/bench_speech_hints
#include "ProcessUsage.h"
#include "TranscribedRecordings.h"
#include "dictation/SpokenClip.h"
#include "personalize/PhoneticWordKeys.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/WarmSphinxDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace cantomelle;

namespace {

// The two clip lists are scored apart: `names` shows what the hints gain on sentences that say the
// dictionary's words, `plain` what they cost on speech without them. The QString beside each
// recording is its reference text.
struct ClipSet {
    QStringList hints;
    // Every dictionary word, lower-cased, for the recall.
    QStringList dictionaryWords;
    // Four entries for each sentence: two voices, each clean and with noise.
    std::vector<std::pair<QString, test::Recording>> names;
    std::vector<std::pair<QString, test::Recording>> plain;
};

// Reference and heard text both pass through here, so case never counts as an error. Only spaces
// separate words, so punctuation would stay attached to its word.
std::vector<QString> wordsOf(const QString& text)
{
    const QStringList words = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return { words.begin(), words.end() };
}

// White noise at a tenth of the clip's RMS (20 dB below it), made by sox.
std::optional<test::Recording> withNoise(const test::Recording& clean, const QString& folder)
{
    // Summed in double, as the squares of a few seconds of loud samples would overflow an int.
    // Dividing by 32768 gives the RMS on sox's scale, where full scale is 1: an RMS of 0.1 leads
    // to a volume of 0.0173 and noise with an RMS of 0.01.
    double power = 0;
    for (const std::int16_t sample : clean.samples)
        power += double(sample) * sample;
    const double rms = std::sqrt(power / double(clean.samples.size())) / 32768.0;
    // sox's white noise is uniform over ±vol, whose RMS is vol / √3.
    const double volume = std::sqrt(3.0) * rms / 10.0;
    // Each call overwrites the same file, so the noise must be read back before the next call, and
    // calls must not overlap in one folder.
    const QString path = QDir(folder).filePath(QStringLiteral("noise.raw"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
        { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-b"),
            QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-e"),
            QStringLiteral("signed"), path, QStringLiteral("synth"), QString::number(clean.seconds(), 'f', 3),
            QStringLiteral("whitenoise"), QStringLiteral("vol"), QString::number(volume, 'f', 6) });
    // waitForFinished also returns false when sox could not be started, so a missing sox ends here
    // too.
    if (!sox.waitForFinished(60'000) || sox.exitCode() != 0)
        return std::nullopt;
    const test::Recording noise = test::readRaw16kFile(path);
    test::Recording noisy = clean;
    // The length passed to sox is rounded to a millisecond, or 16 samples, so the noise can end
    // slightly before the clip; the loop stops at the shorter one. The sum is made in int and
    // clamped: 32000 + 1000 becomes 32767 instead of wrapping to a negative sample.
    for (std::size_t i = 0; i < noisy.samples.size() && i < noise.samples.size(); ++i)
        noisy.samples[i] = std::int16_t(std::clamp(int(noisy.samples[i]) + int(noise.samples[i]), -32768, 32767));
    return noisy;
}

// Gives nothing as soon as one part is missing, so a score never comes from a partial clip set.
std::optional<ClipSet> clipSet(const QString& folder)
{
    QFile file(QStringLiteral(CANTOMELLE_SPEECH_HINTS_SENTENCES));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ClipSet set;
    QStringList unrelated;
    QStringList sentences;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("hint "))) {
            // The rest of the line is one hint even when it holds several words, while the recall
            // counts its words singly: "hint Ada Byron" adds one hint and the two words "ada" and
            // "byron".
            set.hints.push_back(line.mid(5));
            for (const QString& word : wordsOf(line.mid(5)))
                set.dictionaryWords.push_back(word);
        } else if (line.startsWith(QLatin1String("unrelated "))) {
            unrelated += line.mid(10).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else {
            sentences.push_back(line);
        }
    }
    // Filled up only after the whole file is read, so the hints proper come first wherever their
    // lines stand. With 30 of them, the first 70 unrelated words are added. These stay out of
    // `dictionaryWords`, so they load the decoder without entering the recall.
    for (const QString& word : unrelated) {
        if (set.hints.size() < 100)
            set.hints.push_back(word);
    }
    for (const QString& sentence : sentences) {
        for (const QString& voice : { QStringLiteral("rms"), QStringLiteral("slt") }) {
            auto clip = test::spokenClip(sentence, voice, folder);
            if (!clip)
                return std::nullopt;
            auto noisy = withNoise(*clip, folder);
            if (!noisy)
                return std::nullopt;
            // The clean clip is moved only now, after withNoise has read it.
            set.names.emplace_back(sentence, std::move(*clip));
            set.names.emplace_back(sentence, std::move(*noisy));
        }
    }
    auto recordings = bench::transcribedRecordings();
    if (!recordings)
        return std::nullopt;
    set.plain = std::move(*recordings);
    return set;
}

// Sums over a clip list, not averages, so that lists can be pooled before dividing and long clips
// weigh by their length. `cpu` and `audio` are both in seconds.
struct Score {
    int errors = 0;
    int words = 0;
    int namesSaid = 0;
    int namesHeard = 0;
    double cpu = 0;
    double audio = 0;
};

Score score(SphinxDecoder& decoder, const std::vector<std::pair<QString, test::Recording>>& clips,
    const QStringList& dictionaryWords)
{
    Score total;
    for (const auto& [reference, clip] : clips) {
        // CPU time rather than wall time, so other load on the machine hardly shifts the real-time
        // factor.
        const double before = bench::threadCpuSeconds();
        const QString heard = test::heardIn(decoder, { clip });
        total.cpu += bench::threadCpuSeconds() - before;
        total.audio += clip.seconds();
        const std::vector<QString> said = wordsOf(reference);
        const std::vector<QString> got = wordsOf(heard);
        // The distance is counted in whole words, as it is given word lists. Extra heard words
        // count too, so the error rate can exceed 100 %.
        total.errors += DictionaryNearMatch::editDistance(said, got);
        total.words += int(said.size());
        for (const QString& word : said) {
            if (dictionaryWords.contains(word)) {
                ++total.namesSaid;
                // A word counts as heard wherever it stands in the result; its position matters
                // only to the error count.
                total.namesHeard += std::find(got.begin(), got.end(), word) != got.end() ? 1 : 0;
            }
        }
    }
    return total;
}

// Polls without turning the event loop, so a load must be able to finish without the main thread's
// help. The sleep adds about a millisecond at most to a measured time.
void waitForLoads(const WarmSphinxDecoder& decoders)
{
    while (decoders.isLoading())
        QThread::msleep(1);
}

void BM_SpeechHints(benchmark::State& state)
{
    QTemporaryDir folder;
    // Set before the first decoder load, so that what is put in the runtime directory lands in the
    // temporary folder, which is removed at the end.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    const auto set = clipSet(folder.path());
    if (!set || !SphinxModel::installed().isInstalled()) {
        state.SkipWithError("flite, sox, espeak-ng or the speech model is missing");
        return;
    }
    for (auto _ : state) {
        auto decoder = SphinxDecoder::load(SphinxModel::installed());
        // The baseline for `hints_resident_MB`: the decoder is loaded, but no clip has been
        // decoded.
        const double plainResident = bench::residentBytes();
        const Score namesWithout = score(*decoder, set->names, set->dictionaryWords);
        const Score plainWithout = score(*decoder, set->plain, set->dictionaryWords);
        // Kept beyond this decoder's preparation because the hand-over decoder below is prepared
        // with it again. The runs without hints must come before this point, since the same
        // decoder serves both.
        SphinxHints pronouncer;
        decoder->prepareHints(set->hints, pronouncer);
        decoder->useHints(true);
        const Score namesWith = score(*decoder, set->names, set->dictionaryWords);
        const Score plainWith = score(*decoder, set->plain, set->dictionaryWords);
        const double hintedResident = bench::residentBytes();

        QElapsedTimer timer;
        timer.start();
        // Timed on a fresh load, not the first one above, so that the model's files have been read
        // before for this load and the hand-over's alike.
        auto bare = SphinxDecoder::load(SphinxModel::installed());
        const double bareLoad = double(timer.nsecsElapsed());
        // Released outside the timed stretch, so neither its memory nor its teardown falls into
        // the next measurement.
        bare.reset();
        // The hand-over's second decoder: loaded, then prepared with the words pronounced before.
        timer.restart();
        auto handOver = SphinxDecoder::load(SphinxModel::installed());
        handOver->prepareHints(set->hints, pronouncer);
        const double handOverLoad = double(timer.nsecsElapsed());
        handOver.reset();
        WarmSphinxDecoder decoders(SphinxModel::installed());
        decoders.warmUp();
        // The plain load must be over before the timer restarts, or `ready` would include it. The
        // wait after setHints in turn relies on isLoading() being true by the time setHints
        // returns.
        waitForLoads(decoders);
        timer.restart();
        decoders.setHints(set->hints);
        waitForLoads(decoders);
        const double ready = double(timer.nsecsElapsed());

        // An empty list gives 0 instead of a division by zero; 3 of 4 gives 75.
        const auto percent = [](int part, int whole) { return whole ? 100.0 * part / whole : 0.0; };
        state.counters["names_said"] = namesWith.namesSaid;
        state.counters["recall_without_%"] = percent(namesWithout.namesHeard, namesWithout.namesSaid);
        state.counters["recall_with_%"] = percent(namesWith.namesHeard, namesWith.namesSaid);
        state.counters["wer_names_without_%"] = percent(namesWithout.errors, namesWithout.words);
        state.counters["wer_names_with_%"] = percent(namesWith.errors, namesWith.words);
        state.counters["wer_plain_without_%"] = percent(plainWithout.errors, plainWithout.words);
        state.counters["wer_plain_with_%"] = percent(plainWith.errors, plainWith.words);
        // CPU seconds per second of audio, pooled over both lists: 30 s of CPU for 120 s of speech
        // is 0.25. If the hints raise that to 0.30, `rtf_ratio` is 1.2.
        const double rtfWithout = (namesWithout.cpu + plainWithout.cpu) / (namesWithout.audio + plainWithout.audio);
        const double rtfWith = (namesWith.cpu + plainWith.cpu) / (namesWith.audio + plainWith.audio);
        state.counters["rtf_without"] = rtfWithout;
        state.counters["rtf_with"] = rtfWith;
        state.counters["rtf_ratio"] = rtfWith / rtfWithout;
        // Both times are in nanoseconds, so the unit cancels out.
        state.counters["ready_per_bare_load"] = ready / bareLoad;
        state.counters["hand_over_load_per_bare_load"] = handOverLoad / bareLoad;
        state.counters["hints_resident_MB"] = (hintedResident - plainResident) / (1024.0 * 1024.0);
    }
}

// One iteration runs every comparison, and the results are in the counters; the reported time
// covers the whole body, loads and scoring included.
BENCHMARK(BM_SpeechHints)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
