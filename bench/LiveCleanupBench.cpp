// What cleanup while speaking buys at Stop: a 60-second dictation (11 utterances of two
// sentences, 176 words, a word every 0.3 s and a 0.65 s pause after each utterance) is fed
// to the live cleanup on the manual clock, then stopped. The on-device model is modelled:
// it answers the faithful cleanup after a fixed latency plus a time per word of what it is
// given, so the figures are the model time the live cleanup saves, not the speed of any
// real model. Both cleaners are the real dictation cleaners over that model.
//
// BM_StopToCleanedText: simulated seconds from Stop to the cleaned text, live cleanup off
// (the final cleaner cleans all 176 words within the 4-second deadline) and on (the tail
// finish cleans only the rest after the sentences cleaned while speaking), for a model at
// 10 and at 25 ms per word (0.2 s latency).
// BM_DictationOnTheDevice: real time of the whole simulated dictation with an instant model:
// what the live cleanup costs the main thread over 60 seconds (600 polls, its tail jobs).
#include "cleanup/DictationCleaner.h"
#include "cleanup/EditCheck.h"
#include "dictation/PreviewTextChecks.h"
#include "dictation/SpeechUtteranceBuffer.h"
#include "livecleanup/live/LiveCleanup.h"
#include "livecleanup/live/UtteranceSettledText.h"
#include "runtime/Json.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct Sentence {
    QString spoken;
    QString cleaned;
};

const std::vector<Sentence>& sentences()
{
    static const std::vector<Sentence> list {
        { u"we got the new designs from the studio"_s, u"We got the new designs from the studio."_s },
        { u"the colours look much better than before"_s, u"The colours look much better than before."_s },
        { u"can you check the sizes on small screens"_s, u"Can you check the sizes on small screens?"_s },
        { u"the header still needs a little more space"_s, u"The header still needs a little more space."_s },
        { u"maria thinks the footer is fine as it is"_s, u"Maria thinks the footer is fine as it is."_s },
        { u"we should send the files by thursday afternoon"_s, u"We should send the files by Thursday afternoon."_s },
        { u"the client wants to see two more versions"_s, u"The client wants to see two more versions."_s },
        { u"after that we can plan the next round"_s, u"After that we can plan the next round."_s },
    };
    return list;
}

constexpr int utteranceCount = 11;
constexpr Seconds wordInterval { 0.3 };
constexpr Seconds pauseAfterUtterance { 0.65 };
constexpr Seconds modelLatency { 0.2 };
constexpr Seconds finalDeadline { 4.0 };

QStringList utterances()
{
    QStringList list;
    for (int i = 0; i < utteranceCount; ++i) {
        const std::size_t first = std::size_t(2 * i) % sentences().size();
        list << sentences()[first].spoken + u' ' + sentences()[(first + 1) % sentences().size()].spoken;
    }
    return list;
}

// The faithful cleanup of a transcript made of the sentences above; a last sentence that is
// not complete only gets its capital.
QString faithfulCleanup(QString transcript)
{
    QStringList cleaned;
    while (!transcript.isEmpty()) {
        bool matched = false;
        for (const Sentence& sentence : sentences()) {
            if (transcript == sentence.spoken || transcript.startsWith(sentence.spoken + u' ')) {
                cleaned << sentence.cleaned;
                transcript = transcript.mid(sentence.spoken.size()).trimmed();
                matched = true;
                break;
            }
        }
        if (!matched) {
            cleaned << transcript.left(1).toUpper() + transcript.mid(1);
            break;
        }
    }
    return cleaned.join(u' ');
}

class TimedSession final : public LanguageModelSession {
public:
    TimedSession(Seconds perWord, int& wordsGiven) : m_perWord(perWord), m_wordsGiven(wordsGiven) { }

    void prewarm() override { }

    QCoro::Task<Result<QString, LanguageModelError>> respond(
        QString prompt, GenerationOptions, CancelToken token) override
    {
        const QString quoted = prompt.mid(prompt.indexOf(u'\n') + 1);
        const QString transcript = QString::fromStdString(Json::parse(quoted.toStdString()).get<std::string>());
        const qsizetype words = wordTokens(transcript).size();
        m_wordsGiven += int(words);
        co_await cantomelle::clock().sleepFor(modelLatency + m_perWord * double(words), token);
        co_return faithfulCleanup(transcript);
    }

private:
    Seconds m_perWord;
    int& m_wordsGiven;
};

// An on-device model that takes its time on the installed clock and answers faithfully.
class TimedModel final : public LanguageModel {
public:
    explicit TimedModel(Seconds perWord) : m_perWord(perWord) { }

    bool isAvailable() const override { return true; }
    bool supportsLocale(const QString&) const override { return true; }
    std::shared_ptr<LanguageModelSession> makeSession(const QString&) override
    {
        return std::make_shared<TimedSession>(m_perWord, wordsGiven);
    }

    int wordsGiven = 0;

private:
    Seconds m_perWord;
};

// A dictation into a plain field, light style, English, without dictionary words.
class BenchDictation final : public LiveDictation {
public:
    explicit BenchDictation(LanguageModel& model) : m_cleaner(model), m_speculativeCleaner(model) { }

    void hear(const QString& text, double start, double end, bool endOfUtterance)
    {
        const QString updated = m_utterances.update(text, start, end, false, endOfUtterance);
        if (updated != m_live && !addsOnlyEndMark(m_live, updated)) {
            m_gate.lastRevision = cantomelle::clock().now();
            m_result.cancel();
        }
        m_live = updated;
    }

    bool recording() const override { return isRecording; }
    QUuid generation() const override { return m_generation; }
    std::optional<QUuid> captureID() const override { return m_captureID; }
    QString captureLocale() const override { return u"en-US"_s; }
    CleanupStyle captureCleanupStyle() const override { return CleanupStyle::light; }
    std::optional<SpokenTakeBack::Context> cleanupDictionary() const override { return std::nullopt; }
    bool literalDestination() const override { return false; }
    const std::optional<RecordingEditingRoute>& editingRoute() const override { return m_route; }
    bool captureAutomatic() const override { return true; }
    std::optional<RecordingWritingContext> capturedWritingContext() const override { return std::nullopt; }
    std::vector<WordEntry> dictionaryWords() const override { return {}; }
    bool hasInjectedEditor() const override { return false; }
    CleanupOverride cleanupOverride() const override { return {}; }
    QString lastText() const override { return m_live; }
    QString settledText() const override { return cantomelle::settledText(m_utterances); }
    float newestLevel() const override { return level; }
    WordsAndSnippets applyWordsAndSnippets(const QString& text, const QString&) override { return { text, false }; }
    OnDeviceCleaner& cleaner() override { return m_cleaner; }
    OnDeviceCleaner& speculativeCleaner() override { return m_speculativeCleaner; }
    SpeculationGate& speculationGate() override { return m_gate; }
    SpeculativeResult& speculation() override { return m_result; }

    bool isRecording = true;
    float level = 0;

private:
    QUuid m_generation = QUuid::createUuid();
    QUuid m_captureID = QUuid::createUuid();
    // None: every cleanup stays on the device.
    std::optional<RecordingEditingRoute> m_route;
    SpeechUtteranceBuffer m_utterances;
    QString m_live;
    SpeculationGate m_gate;
    SpeculativeResult m_result;
    DictationCleaner m_cleaner;
    DictationCleaner m_speculativeCleaner;
};

struct StopResult {
    Seconds latency { 0 };
    CleanupOutcome outcome;
    int wordsAfterStop = 0;
    int tailJobs = 0;
};

// Speaks the 60 seconds word by word, stops, and cleans the final text the way the final
// cleanup does on the device: the tail finish when live cleanup ran, else the whole text.
StopResult dictateAndStop(bool live, Seconds perWord)
{
    test::ManualClock manualClock;
    Clock* previous = Clock::install(&manualClock);
    StopResult result;
    {
        TimedModel model(perWord);
        BenchDictation dictation(model);
        LiveCleanup cleanup(dictation);
        TaskHandle<void> loop;
        if (live)
            loop = spawn([&cleanup, &dictation](CancelToken token) -> QCoro::Task<void> {
                // The recorder's loop while it listens.
                do
                    co_await cantomelle::clock().sleepFor(Seconds(0.1), token);
                while (cleanup.speculationPass(dictation.generation(), dictation.captureLocale()));
            });

        double audio = 0;
        QString finalText;
        for (const QString& utterance : utterances()) {
            const QStringList words = utterance.split(u' ');
            const double start = audio;
            dictation.level = 0.5f;
            for (qsizetype i = 1; i <= words.size(); ++i) {
                audio += wordInterval.count();
                dictation.hear(words.first(i).join(u' '), start, audio, i == words.size());
                manualClock.advance(wordInterval);
            }
            dictation.level = 0.01f;
            manualClock.advance(pauseAfterUtterance);
            audio += pauseAfterUtterance.count();
            finalText = dictation.lastText();
        }

        loop.reset();
        dictation.isRecording = false;
        result.tailJobs = cleanup.tailPasses();
        const int wordsBeforeStop = model.wordsGiven;
        const Seconds stop = manualClock.now();
        const Seconds deadline = stop + finalDeadline;
        std::optional<CleanupOutcome> outcome;
        const TaskHandle<void> final = spawn([&](CancelToken token) -> QCoro::Task<void> {
            if (live)
                outcome = co_await cleanup.finishTail(
                    *dictation.captureID(), finalText, CleanupStyle::light, u"en-US"_s, std::nullopt, deadline, token);
            if (!outcome)
                outcome = co_await dictation.cleaner().run(finalText, CleanupStyle::light, u"en-US"_s,
                    std::max(Seconds(0), deadline - cantomelle::clock().now()), std::nullopt, token);
        });
        while (!final.isFinished() && manualClock.now() < deadline + Seconds(1))
            manualClock.advance(Seconds(0.001));
        result.latency = manualClock.now() - stop;
        result.outcome = outcome.value_or(CleanupOutcome {});
        result.wordsAfterStop = model.wordsGiven - wordsBeforeStop;
        test::runUntilIdle();
    }
    // Abandoned model calls end on the clock they started on.
    manualClock.advance(Seconds(2));
    test::runUntilIdle();
    Clock::install(previous);
    return result;
}

void BM_StopToCleanedText(benchmark::State& state)
{
    const bool live = state.range(0) != 0;
    const Seconds perWord { double(state.range(1)) / 1000 };
    StopResult result;
    for (auto _ : state) {
        result = dictateAndStop(live, perWord);
        state.SetIterationTime(result.latency.count());
    }
    state.counters["modelWordsAfterStop"] = result.wordsAfterStop;
    state.counters["tailJobs"] = result.tailJobs;
    // 1 when the model's cleanup was delivered, 0 for the rule passes at the deadline.
    state.counters["modelText"] = result.outcome.state == u"cleaned" ? 1 : 0;
}

void BM_DictationOnTheDevice(benchmark::State& state)
{
    const bool live = state.range(0) != 0;
    StopResult result;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = dictateAndStop(live, Seconds(0)));
    state.counters["tailJobs"] = result.tailJobs;
}

} // namespace

BENCHMARK(BM_StopToCleanedText)
    ->ArgsProduct({ { 0, 1 }, { 10, 25 } })
    ->ArgNames({ "live", "msPerWord" })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictationOnTheDevice)->Arg(0)->Arg(1)->ArgName("live")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
