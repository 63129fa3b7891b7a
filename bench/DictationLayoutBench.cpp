// Layout and spoken emoji over a 200-word e-mail dictation: the two passes that run on every
// finished e-mail, apart from the model cleanup.
#include "cleanup/RecordingWritingContext.h"
#include "cleanup/SpokenEmoji.h"
#include "runtime/UserDefaults.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// 200 words as the recogniser and cleanup hand them over: one line, greeting to sign-off.
const QString emailWithEmoji = QStringLiteral(
    "Hi Jordan, thanks for sending the draft of the quarterly report over on Tuesday. I read it twice and "
    "the structure works well for the board, especially the opening summary and the charts on customer "
    "growth thumbs up emoji. I have a few notes on the middle section. The numbers for the northern region "
    "still show last month's figures, so could you check them against the finance export before Friday? "
    "Also the paragraph on hiring repeats the point about the new office, and I think we can cut it to "
    "two sentences without losing anything. As for the appendix, I'd keep the table of open risks but drop "
    "the older timeline, since the dates have moved twice since then. If you could send me a revised "
    "version by Thursday afternoon, I will have time to read it once more and pass it on to Maria for "
    "the final sign-off party emoji. I'd also like to thank you for pulling the team together on such a "
    "short deadline; it really showed in the quality of the work red heart emoji. You can reach me on my "
    "phone all day tomorrow if anything comes up, and otherwise let's talk at the planning meeting next "
    "week. Thanks again, Best regards, Sam Taylor, Northwind Partners");

QString withoutSpokenEmoji(QString text)
{
    for (const char* spoken : {" thumbs up emoji", " party emoji", " red heart emoji"})
        text.remove(QString::fromLatin1(spoken));
    return text;
}

const RecordingWritingContext emailContext{WritingSurface::email, WritingTone::professional, false};
const QString english = QStringLiteral("en-US");

// The folder has to be declared before the defaults, whose file path is built from it. Destruction
// runs the other way round, so the defaults go while the temporary folder still exists.
struct Defaults {
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};

    // The key is the code point of the thumbs-up sign in hexadecimal and the value is that sign
    // with a skin tone, so the dictation's "thumbs up emoji" is an emoji with a saved tone, while
    // the party and the heart have none.
    Defaults() { defaults.setDictionary(QStringLiteral("emoji.tones"), Json{{"1f44d", "👍🏽"}}); }
};

// Made on the first call and kept until the process ends, so the emoji benchmarks share one set of
// defaults and creating the folder and file path is not repeated for each.
Defaults& userDefaults()
{
    static Defaults shared;
    return shared;
}

// Words are the pieces between spaces, so "sign-off" counts once. The spoken names count too: they
// make up eight words (3 + 2 + 3), by which the text with emoji exceeds the one without.
void wordsCounter(benchmark::State& state, const QString& text)
{
    state.counters["words"] = double(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

void BM_EmailLayout(benchmark::State& state)
{
    const QString text = withoutSpokenEmoji(emailWithEmoji);
    // One untimed call first, so that work done only on the first layout stays out of the figures.
    emailContext.applyLayout(text, english);
    for (auto _ : state)
        benchmark::DoNotOptimize(emailContext.applyLayout(text, english));
    wordsCounter(state, text);
}

void BM_SpokenEmojiThreeNames(benchmark::State& state)
{
    UserDefaults& defaults = userDefaults().defaults;
    // This text names emoji, so the untimed call takes the one-time catalogue load that
    // BM_LoadShippedCatalog measures separately; without it the first iteration could carry that
    // cost.
    SpokenEmoji::apply(emailWithEmoji, defaults);
    for (auto _ : state)
        benchmark::DoNotOptimize(SpokenEmoji::apply(emailWithEmoji, defaults));
    wordsCounter(state, emailWithEmoji);
}

// The cost for a dictation that names no emoji: the pass looks through the text and has none of
// the three phrases to replace.
void BM_SpokenEmojiNoTrigger(benchmark::State& state)
{
    const QString text = withoutSpokenEmoji(emailWithEmoji);
    UserDefaults& defaults = userDefaults().defaults;
    for (auto _ : state)
        benchmark::DoNotOptimize(SpokenEmoji::apply(text, defaults));
    wordsCounter(state, text);
}

// The whole road of one dictation: emoji at the words pass, layout before delivery.
void BM_SpokenEmojiThenLayout(benchmark::State& state)
{
    UserDefaults& defaults = userDefaults().defaults;
    // Runs both passes once untimed, nested as in the loop: the layout receives the text in which
    // the emoji are already written.
    emailContext.applyLayout(SpokenEmoji::apply(emailWithEmoji, defaults), english);
    for (auto _ : state)
        benchmark::DoNotOptimize(emailContext.applyLayout(SpokenEmoji::apply(emailWithEmoji, defaults), english));
    wordsCounter(state, emailWithEmoji);
}

// What the first spoken emoji of a process pays once: reading and indexing the catalogue.
void BM_LoadShippedCatalog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SpokenEmoji::loadCatalog(QStringLiteral(":/cleanup/emoji-catalog.json")));
}

// The passes over one text are reported in microseconds, the catalogue load in milliseconds.
BENCHMARK(BM_EmailLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpokenEmojiThreeNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpokenEmojiNoTrigger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpokenEmojiThenLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadShippedCatalog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
