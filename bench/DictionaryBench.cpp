// The dictionary's passes over a 200-word dictation: near-miss repair of saved words,
// addresses and domains, with dictionaries of 20, 500 and 5,000 saved words.
#include "personalize/NearMissRepair.h"

#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// 200 words as they come from recognition, with a few near misses of saved words.
const QString dictation = QStringLiteral(
    "so I talked to the team at Zintrex this morning about the data forge rollout and they want the "
    "numbers by Friday. Kalvorra said the staging cluster on build dot example dot com is still down, "
    "so please write to jon dot smith at example dot com before lunch and ask him to restart it. "
    "After that we can look at the dashboards again and compare them with last week's figures from "
    "the northern region. I also want to check whether the new onboarding flow in Quillora reduces the "
    "number of support tickets, because the early results looked promising but the sample was small. "
    "Marisol will send the survey results tomorrow, and once they arrive we should draft a short "
    "summary for the board with three options and their costs. Please keep the tone simple and avoid "
    "jargon, since half of the board has never used the product. If anything is unclear, call me on "
    "my phone or send a message in the usual channel. I will be travelling on Thursday but I can join "
    "the review meeting from the airport if it starts after two. Thanks again for pulling this together "
    "so quickly, it really helps the whole team and the launch plan.");

// Invented words that no spell checker knows: the saved spellings of a dictionary.
QStringList savedWords(int count)
{
    static const char* const syllables[] = {"zin", "tro", "kal", "vor", "qui", "lo", "ra", "mex",
                                            "dra", "pel", "sto", "nix", "bru", "fen", "gal", "tor"};
    QStringList words{QStringLiteral("Zyntrex"), QStringLiteral("DataForge"), QStringLiteral("Kalvora"),
                      QStringLiteral("Quillora"), QStringLiteral("jon.smith@example.com"),
                      QStringLiteral("build.example.com")};
    for (int i = 0; words.size() < count; ++i) {
        QString word;
        for (int n = i, parts = 0; parts < 3; n /= 16, ++parts)
            word += QLatin1String(syllables[(n + parts * 7) % 16]);
        word[0] = word[0].toUpper();
        words.append(word);
    }
    return words.mid(0, count);
}

// The store keeps the spell checker's answers; the bench keeps ordinary words as known.
const DictionaryNearMatch::KnownWordTest& cachedKnownWords()
{
    static QHash<QString, bool> answers;
    static const DictionaryNearMatch::KnownWordTest test = [](const QString& word) {
        const auto found = answers.constFind(word);
        if (found != answers.constEnd())
            return *found;
        const bool known = !word.startsWith(u'Z') && !word.startsWith(u'K') && !word.startsWith(u'Q')
            && dictation.contains(word, Qt::CaseInsensitive);
        answers.insert(word, known);
        return known;
    };
    return test;
}

// Saved words the repair wrote into the text.
qsizetype repairedWords(const QString& before, const QString& after, const QStringList& saved)
{
    qsizetype count = 0;
    for (const QString& word : saved)
        count += after.count(word) - before.count(word);
    return count;
}

void BM_NearMissRepair(benchmark::State& state)
{
    const QStringList saved = savedWords(int(state.range(0)));
    const QString repaired = DictionaryNearMatch::repair(dictation, saved, cachedKnownWords());
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryNearMatch::repair(dictation, saved, cachedKnownWords()));
    state.counters["savedWords"] = double(saved.size());
    state.counters["dictationWords"] = double(dictation.split(u' ', Qt::SkipEmptyParts).size());
    state.counters["repairs"] = double(repairedWords(dictation, repaired, saved));
}
BENCHMARK(BM_NearMissRepair)->Arg(20)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
