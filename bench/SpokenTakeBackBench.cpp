// Spoken take-backs over a 200-word English dictation, with three corrections and with
// none, against personal dictionaries of 0, 100 and 1,000 protected terms. A fresh
// take-back context per iteration is what one dictation costs: its term patterns are
// compiled once for all the passes. The "each pass" variant compiles them on every pass,
// as a per-call compile would, to show what that costs.
#include "cleanup/SpokenTakeBack.h"
#include "cleanup/SpokenTakeBackEdit.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;

namespace {

const QStringList& plainSentences()
{
    static const QStringList list {
        QStringLiteral("Hi Sarah, thanks for sending the notes from the planning call this morning."),
        QStringLiteral("I went through the budget and the numbers look fine to me for the first quarter."),
        QStringLiteral("Could you ask Dana to share the latest draft of the report with the whole team?"),
        QStringLiteral("We still need the figures for New York and the travel costs before the review."),
        QStringLiteral("The design team wants two more days for the new screens, which seems fair."),
        QStringLiteral("Let me know if anything is missing, and I will follow up with the vendors."),
    };
    return list;
}

const QStringList& correctedSentences()
{
    static const QStringList list {
        QStringLiteral("Let's meet on Tuesday, no wait, Wednesday at noon."),
        QStringLiteral("Please send the contract to the office, sorry I meant the lab."),
        QStringLiteral("The total is $400, no wait, $450."),
    };
    return list;
}

// About 200 words of plain sentences, with a corrected sentence after every second one
// when asked.
QString dictation(bool corrections)
{
    QStringList sentences;
    qsizetype words = 0;
    for (int i = 0; words < 200; ++i) {
        QString sentence = plainSentences()[i % plainSentences().size()];
        if (corrections && i % 2 == 1 && i / 2 < correctedSentences().size())
            sentence = correctedSentences()[i / 2];
        words += sentence.count(u' ') + 1;
        sentences << sentence;
    }
    return sentences.join(u' ');
}

QStringList dictionaryTerms(int count)
{
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("Project %1").arg(i) << QStringLiteral("Cantor-%1 (beta)").arg(i);
    terms.resize(count);
    return terms;
}

void BM_TakeBacks(benchmark::State& state)
{
    const bool corrections = state.range(0) != 0;
    const QString text = dictation(corrections);
    const QStringList terms = dictionaryTerms(int(state.range(1)));
    const std::size_t expectedEdits = corrections ? 3 : 0;
    if (applyEdits(text, Context(terms, false)).edits.size() != expectedEdits)
        state.SkipWithError("the dictation's corrections are not taken back");
    for (auto _ : state) {
        const Context context(terms, false);
        benchmark::DoNotOptimize(applyEdits(text, context));
    }
    state.counters["words"] = double(text.split(u' ').size());
}

// The same passes, but the dictionary's patterns compiled anew for every pass.
void BM_TakeBacksCompilingTermsEachPass(benchmark::State& state)
{
    const QString text = dictation(true);
    const QStringList terms = dictionaryTerms(int(state.range(0)));
    for (auto _ : state) {
        TokenizedText current(text);
        while (std::optional<EditedPass> pass = nextEdit(current, ProtectedTerms(terms)))
            current = TokenizedText(pass->text);
        benchmark::DoNotOptimize(current);
    }
}

void BM_CarryOverToCleaned(benchmark::State& state)
{
    const QString spoken = dictation(true);
    const QString cleaned = applyEdits(spoken, Context({}, false)).text;
    const QStringList terms = dictionaryTerms(int(state.range(0)));
    for (auto _ : state) {
        const Context context(terms, false);
        benchmark::DoNotOptimize(applyToCleaned(spoken, cleaned, context));
    }
}

} // namespace

BENCHMARK(BM_TakeBacks)
    ->ArgsProduct({ { 0, 3 }, { 0, 100, 1000 } })
    ->ArgNames({ "corrections", "terms" })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TakeBacksCompilingTermsEachPass)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->ArgName("terms")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarryOverToCleaned)->Arg(0)->Arg(1000)->ArgName("terms")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
