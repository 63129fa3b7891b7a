// The dictionary's passes over a 200-word dictation, with dictionaries of 20, 500 and 5,000
// words and snippets: the store's word pass (snippets, words, spoken emoji), the same with the
// near-miss repair of English dictations, and the near-miss repair alone.
#include "personalize/NearMissRepair.h"
#include "platform/SpellChecker.h"
#include "runtime/UserDefaults.h"
#include "store/DictionaryPass.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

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
    // Sixteen entries, to match the modulo 16 that picks from them below; a change to the list has
    // to change both.
    static const char* const syllables[] = { "zin", "tro", "kal", "vor", "qui", "lo", "ra", "mex", "dra", "pel", "sto",
        "nix", "bru", "fen", "gal", "tor" };
    // These six come first so that even the smallest dictionary holds them. The dictation has
    // their counterparts: "Zintrex" and "Kalvorra" are near misses, "data forge" and the two "dot"
    // addresses are spoken forms, and "Quillora" is already right.
    QStringList words { QStringLiteral("Zyntrex"), QStringLiteral("DataForge"), QStringLiteral("Kalvora"),
        QStringLiteral("Quillora"), QStringLiteral("jon.smith@example.com"), QStringLiteral("build.example.com") };
    for (int i = 0; words.size() < count; ++i) {
        QString word;
        // Reads `i` as three base-16 digits, lowest first, and shifts each by 7 more than the
        // last, so that small numbers do not repeat one syllable. For i = 0 the indexes are 0, 7
        // and 14, "zinmexgal"; for i = 16 they are 0, 8 and 14, "zindragal".
        for (int n = i, parts = 0; parts < 3; n /= 16, ++parts)
            word += QLatin1String(syllables[(n + parts * 7) % 16]);
        word[0] = word[0].toUpper();
        words.append(word);
    }
    // Cuts the list for a `count` below six, where the loop adds nothing but the fixed words are
    // already in it.
    return words.mid(0, count);
}

// The store keeps the spell checker's answers; the bench keeps ordinary words as known.
const DictionaryNearMatch::KnownWordTest& cachedKnownWords()
{
    // Kept for the whole process, so a word is looked up in the dictation once and later
    // iterations pay only for a hash lookup.
    static QHash<QString, bool> answers;
    static const DictionaryNearMatch::KnownWordTest test = [](const QString& word) {
        const auto found = answers.constFind(word);
        if (found != answers.constEnd())
            return *found;
        // A word is known when the dictation contains it, unless it starts with a capital Z, K or
        // Q. That exception is what makes "Zintrex" and "Kalvorra" unknown although they stand in
        // the dictation, while "Marisol" and "morning" are known.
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
    // Takes the difference per saved word, so one that the dictation already had, such as
    // "Quillora", adds nothing, and a "Zintrex" turned into "Zyntrex" adds one.
    qsizetype count = 0;
    for (const QString& word : saved)
        count += after.count(word) - before.count(word);
    return count;
}

// Answers as the cached known-word test does.
class BenchSpellChecker final : public SpellChecker {
public:
    // Treats the whole text as one word and ignores the language: an unknown word is reported as
    // misspelled from its first character to its last.
    std::optional<TextRange> firstMisspelledRange(const QString& text, const QString&) override
    {
        return cachedKnownWords()(text) ? std::nullopt : std::optional<TextRange>(TextRange { 0, text.size() });
    }
};

struct Dictionary {
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;
};

// Saved words spoken as their syllables ("zin tro kal" for "Zintrokal"), and as many snippets.
Dictionary dictionaryOf(int count)
{
    Dictionary dictionary;
    for (const QString& written : savedWords(count)) {
        QString spoken;
        // Cuts every three characters, which falls on the syllables only while each has three
        // letters: "Zyntrex" becomes "zyn tre x". The last piece may be shorter.
        for (qsizetype i = 0; i < written.size(); i += 3)
            spoken += (spoken.isEmpty() ? QString() : QStringLiteral(" ")) + written.mid(i, 3).toLower();
        dictionary.words.push_back({ QUuid::createUuid(), spoken, written });
        // The dictation never says "insert", so no trigger phrase occurs in it, and the snippets
        // weigh on the pass by their number alone.
        dictionary.snippets.push_back({ QUuid::createUuid(), QStringLiteral("insert ") + spoken,
            QStringLiteral("A longer block of text for ") + written });
    }
    return dictionary;
}

// Both word-pass benchmarks run through here and differ only in `locale`: without one the plain
// pass is measured, with "en-US" the near-miss repair joins in. Defaults, pass and dictionary are
// made anew for each run, so no dictionary size starts with patterns compiled for another.
void runWordPass(benchmark::State& state, const std::optional<QString>& locale)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    BenchSpellChecker checker;
    DictionaryPass pass(checker, defaults);
    const Dictionary dictionary = dictionaryOf(int(state.range(0)));
    // The patterns are compiled when the dictionary changes (BM_CompileWordPatterns), not per dictation.
    pass.applyWordsAndSnippets(dictation, locale, {}, dictionary.words, dictionary.snippets, {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pass.applyWordsAndSnippets(dictation, locale, {}, dictionary.words, dictionary.snippets, {}));
    }
    state.counters["words"] = double(dictionary.words.size());
    state.counters["snippets"] = double(dictionary.snippets.size());
    // Once per dictionary, however many dictations.
    state.counters["patternBuilds"] = double(pass.patternCache().builds());
}

void BM_CompileWordPatterns(benchmark::State& state)
{
    const Dictionary dictionary = dictionaryOf(int(state.range(0)));
    for (auto _ : state) {
        // The cache has to be new in each iteration; one kept outside the loop could answer from
        // patterns it had already compiled. Its destruction is part of the measured time.
        DictionaryPatternCache cache;
        benchmark::DoNotOptimize(cache.compiledWordPatterns(WordField::spoken, dictionary.words));
    }
    state.counters["words"] = double(dictionary.words.size());
}
BENCHMARK(BM_CompileWordPatterns)->Arg(20)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WordPass(benchmark::State& state)
{
    runWordPass(state, std::nullopt);
}
BENCHMARK(BM_WordPass)->Arg(20)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WordPassWithNearMissRepair(benchmark::State& state)
{
    runWordPass(state, QStringLiteral("en-US"));
}
BENCHMARK(BM_WordPassWithNearMissRepair)->Arg(20)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Needs only the written spellings, without spoken forms or snippets, so the figure can be set
// against the difference between the two word passes.
void BM_NearMissRepair(benchmark::State& state)
{
    const QStringList saved = savedWords(int(state.range(0)));
    // Done once before the timing, for two reasons: it gives the text from which the repairs are
    // counted, and it fills the cached known-word answers that the timed calls then reuse.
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
