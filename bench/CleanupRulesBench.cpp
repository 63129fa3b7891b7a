// The cleanup rule passes over English dictations of 50, 200 and 1,000 words, in the order
// the rule route runs them, and each pass alone over 200 words. Texts over 5,000 UTF-8
// bytes (the 1,000-word one) skip every pass but the hesitation sounds.
#include "cleanup/CleanupStyle.h"
#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/RulePasses.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/WordRepair.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// Sentences of a spoken e-mail with the habits the passes repair: hesitations, a
// weekday self-correction, plural verbs, discourse full stops, false capitals.
const QStringList& sentences()
{
    static const QStringList list{
        QStringLiteral("Hi Sarah. Thanks for the notes from Monday, excuse me, Tuesday."),
        QStringLiteral("Um, so the reports is ready and I sent them to dana@example.com this morning."),
        QStringLiteral("So. We still need the Q3 numbers, And the budget for New York by Friday."),
        QStringLiteral("I was, uh, thinking we could meet at 3:30 in the “big room” next to Lee’s desk 👍."),
        QStringLiteral("Okay. The invoices was not late, they was waiting in the queue at www.billing.example.org."),
        QStringLiteral("Well. A few things: the draft is due Monday, erm, and Pat wants 2 copies."),
    };
    return list;
}

QString dictationOfWords(int words)
{
    QString text;
    int count = 0;
    for (int i = 0; count < words; ++i) {
        const QStringList sentenceWords = sentences()[i % sentences().size()].split(u' ');
        for (const QString& word : sentenceWords) {
            if (count == words)
                break;
            if (!text.isEmpty())
                text += u' ';
            text += word;
            ++count;
        }
    }
    return text;
}

QString ruleRoute(const QString& spoken)
{
    QString text = fixWeekdayExcuseMe(spoken);
    text = fixPluralSubjectVerb(text);
    text = removeHesitationSounds(text);
    text = lowercaseFalseSentenceStarts(text);
    text = CleanupRepair::repairWords(text, CleanupStyle::email, spoken).text;
    return restoreStraightApostrophes(text, spoken);
}

void BM_AllRulePasses(benchmark::State& state)
{
    const QString spoken = dictationOfWords(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ruleRoute(spoken));
    state.counters["bytes"] = double(spoken.toUtf8().size());
}

template <class Pass>
void runPass(benchmark::State& state, Pass pass)
{
    const QString spoken = dictationOfWords(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(pass(spoken));
}

void BM_WeekdayExcuseMe(benchmark::State& state)
{
    runPass(state, fixWeekdayExcuseMe);
}

void BM_PluralSubjectVerb(benchmark::State& state)
{
    runPass(state, fixPluralSubjectVerb);
}

void BM_HesitationSounds(benchmark::State& state)
{
    runPass(state, removeHesitationSounds);
}

void BM_HesitationsInFragment(benchmark::State& state)
{
    runPass(state, removeHesitationsInFragment);
}

void BM_FalseSentenceStarts(benchmark::State& state)
{
    runPass(state, lowercaseFalseSentenceStarts);
}

void BM_RepairWords(benchmark::State& state)
{
    runPass(state, [](const QString& text) { return CleanupRepair::repairWords(text, CleanupStyle::email, text).text; });
}

// The worst case of the word repair: 5,000 bytes with a discourse full stop in every
// sentence, of which the first 50 are repaired.
void BM_RepairWordsAtSizeLimit(benchmark::State& state)
{
    QString text;
    while (text.toUtf8().size() + 24 <= 5000)
        text += QStringLiteral("So. We went home early. ");
    for (auto _ : state)
        benchmark::DoNotOptimize(CleanupRepair::repairWords(text, CleanupStyle::light, text));
}

} // namespace

BENCHMARK(BM_AllRulePasses)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeekdayExcuseMe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluralSubjectVerb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HesitationSounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HesitationsInFragment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FalseSentenceStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepairWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepairWordsAtSizeLimit)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
