// The on-device cleaner over a 200-word spoken dictation: the whole rule path of a run when
// there is no model (Linux), with take-backs off and on, and the checks of a model reply:
// the edit check of a faithful reply, the merge of a refused one, and the repair of a
// refused outcome (check, merge and word repairs together).
#include "cleanup/DictationCleaner.h"
#include "cleanup/EditCheck.h"
#include "cleanup/OutcomeRepair.h"
#include "cleanup/RejectedEditMerge.h"
#include "platform/linux/LinuxLanguageModel.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// What was said, what a faithful model makes of it, and a reply the check refuses (a word
// dropped, another added).
struct Sentence {
    // The pointers refer to string literals, which live as long as the program, so nothing here
    // owns or frees them.
    const char16_t* spoken;
    const char16_t* faithful;
    const char16_t* refused;
};

const std::vector<Sentence>& sentences()
{
    // The second, fourth and fifth refused texts differ in their words: "and" is dropped, "right"
    // is added, "waiting" is dropped. The other three equal the faithful text, so the refusal
    // rests on those sentences being in the dictation.
    static const std::vector<Sentence> list {
        { u"hi sarah thanks for the notes from tuesday", u"Hi Sarah, thanks for the notes from Tuesday.",
            u"Hi Sarah, thanks for the notes from Tuesday." },
        { u"um so the reports are ready and i sent them to dana this morning",
            u"So, the reports are ready, and I sent them to Dana this morning.",
            u"So, the reports are ready. I sent them to Dana this morning." },
        { u"we still need the q3 numbers and the budget for new york by friday",
            u"We still need the Q3 numbers and the budget for New York by Friday.",
            u"We still need the Q3 numbers and the budget for New York by Friday." },
        { u"i was uh thinking we could meet at 3:30 in the big room next to lee's desk",
            u"I was thinking we could meet at 3:30 in the big room next to Lee's desk.",
            u"I was thinking we could meet at 3:30 in the big room, right next to Lee's desk." },
        { u"the invoices were not late they were waiting in the queue",
            u"The invoices were not late; they were waiting in the queue.",
            u"The invoices were not late; they were in the queue." },
        { u"well a few things the draft is due monday and pat wants 2 copies",
            u"Well, a few things: the draft is due Monday, and Pat wants 2 copies.",
            u"Well, a few things: the draft is due Monday, and Pat wants 2 copies." },
    };
    return list;
}

// The three texts hold the same sentences in the same order, so each reply lines up with what was
// spoken.
struct Dictation {
    QString spoken;
    QString faithful;
    QString refused;
};

// Whole sentences up to about `words` spoken words.
Dictation dictationOfWords(qsizetype words)
{
    Dictation dictation;
    QStringList spoken, faithful, refused;
    // The spoken text is counted again before each sentence, and the loop ends once the count
    // reaches the target, so the result may run over. Counted by spaces, 16 sentences give 209
    // words for a target of 200. The modulo starts the list again after the sixth. A target of 0
    // gives three empty texts.
    for (std::size_t i = 0; wordTokens(spoken.join(u' ')).size() < words; ++i) {
        const Sentence& sentence = sentences()[i % sentences().size()];
        spoken << QString::fromUtf16(sentence.spoken);
        faithful << QString::fromUtf16(sentence.faithful);
        refused << QString::fromUtf16(sentence.refused);
    }
    return { spoken.join(u' '), faithful.join(u' '), refused.join(u' ') };
}

// Built on the first call, which each benchmark makes before its loop, so the text building is not
// timed.
const Dictation& twoHundredWords()
{
    static const Dictation dictation = dictationOfWords(200);
    return dictation;
}

// The cleaner, the spoken text and the outcome are held by reference, so they must outlive the
// coroutine. The result goes into `outcome`, so the caller can read it without awaiting the task.
QCoro::Task<void> runInto(DictationCleaner& cleaner, const QString& spoken,
    std::optional<SpokenTakeBack::Context> takeBacks, CleanupOutcome& outcome)
{
    outcome = co_await cleaner.run(
        spoken, CleanupStyle::email, QStringLiteral("en-US"), Seconds { 4 }, std::move(takeBacks), CancelToken {});
}

void BM_RulePathWithoutModel(benchmark::State& state)
{
    LinuxLanguageModel model;
    DictationCleaner cleaner(model);
    const QString& spoken = twoHundredWords().spoken;
    // Argument 0 passes no context, which leaves take-backs off; argument 1 passes an empty one,
    // which turns them on.
    const std::optional<SpokenTakeBack::Context> takeBacks
        = state.range(0) ? std::optional(SpokenTakeBack::Context({}, false)) : std::nullopt;
    CleanupOutcome outcome;
    for (auto _ : state) {
        // Without a model the run never suspends, so it ends here.
        runInto(cleaner, spoken, takeBacks, outcome);
        benchmark::DoNotOptimize(outcome);
    }
    // Guards the figure: a run that ended in another state would have timed a different path. The
    // outcome checked is that of the last iteration.
    if (outcome.state != u"unavailable")
        state.SkipWithError("the run did not take the rule path");
    state.counters["words"] = double(wordTokens(spoken).size());
}

void BM_EditCheckOfFaithfulReply(benchmark::State& state)
{
    const Dictation& dictation = twoHundredWords();
    bool kept = false;
    // The result is also assigned to `kept`, so the check after the loop can tell whether the
    // timed call took the accepting path.
    for (auto _ : state)
        benchmark::DoNotOptimize(kept = CleanupRepair::keepsOriginalWords(dictation.spoken, dictation.faithful, true));
    if (!kept)
        state.SkipWithError("the faithful reply was refused");
}

// Times the merge alone, without the edit check that comes before it in the repair benchmark. An
// empty result means no merge was made, and the figure is then reported as an error.
void BM_MergeOfRefusedReply(benchmark::State& state)
{
    const Dictation& dictation = twoHundredWords();
    std::optional<QString> merged;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            merged = CleanupRepair::mergeRejectedEdit(dictation.spoken, dictation.refused, std::nullopt));
    if (!merged)
        state.SkipWithError("the refused reply was not merged");
}

void BM_RepairOfRefusedOutcome(benchmark::State& state)
{
    const Dictation& dictation = twoHundredWords();
    // Stands for what a refused run leaves behind: the spoken text, the rejected state and the
    // refused reply. It is const, and the repair writes to a separate object, so each iteration
    // starts from the same input.
    const CleanupOutcome refused { dictation.spoken, QStringLiteral("rejected"), 900, dictation.refused };
    CleanupOutcome repaired;
    for (auto _ : state) {
        // The check's answer steers nothing here; it runs so that its cost is part of the figure.
        // DoNotOptimize keeps the compiler from dropping the unused result.
        const bool kept = CleanupRepair::keepsOriginalWords(dictation.spoken, dictation.refused, true);
        benchmark::DoNotOptimize(kept);
        repaired = CleanupRepair::repairOutcome(refused, dictation.spoken, CleanupStyle::email, true, std::nullopt);
        benchmark::DoNotOptimize(repaired);
    }
    // Any other state means the repair took another path, so the time would not be that of a
    // merge.
    if (repaired.state != u"merged")
        state.SkipWithError("the refused outcome was not merged");
}

} // namespace

// Two runs, labelled takeBacks:0 and takeBacks:1, so the cost of looking for take-backs is the
// difference between them.
BENCHMARK(BM_RulePathWithoutModel)->Arg(0)->Arg(1)->ArgName("takeBacks")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditCheckOfFaithfulReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeOfRefusedReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepairOfRefusedOutcome)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The application object is created before the benchmarks run and lives until they have ended,
    // which is why this has a main of its own. Initialize takes argc by pointer because it removes
    // the flags it recognises.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
