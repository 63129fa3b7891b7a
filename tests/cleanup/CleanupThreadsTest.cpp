/*
 * Runs the text passes on many threads at once and expects the answers one thread gives. A helper
 * takes a pass as a function, computes the expected texts first, then repeats the work on 8
 * threads and compares after the joins. The tests feed it the rule passes, take-backs through one
 * shared context, and the repair of a model reply.
 */
#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/OutcomeRepair.h"
#include "cleanup/QuotedReply.h"
#include "cleanup/ReplyLetterFixes.h"
#include "cleanup/RulePasses.h"
#include "cleanup/SpokenContractions.h"
#include "cleanup/SpokenTakeBack.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/WordRepair.h"

#include "TextPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace cantomelle;

namespace {

QString rulePasses(const QString& spoken)
{
    // Each pass works on the text the one before it returned, while repairWords and
    // restoreStraightApostrophes also get the spoken original to compare with.
    QString text = fixPluralSubjectVerb(fixWeekdayExcuseMe(spoken));
    text = lowercaseFalseSentenceStarts(removeHesitationSounds(text));
    text = CleanupRepair::repairWords(text, CleanupStyle::message, spoken).text;
    return restoreStraightApostrophes(text, spoken);
}

// Runs the pass over every text on 8 threads at once, 20 rounds each, and expects the
// answers a single thread gives.
void expectSameTextsOnManyThreads(const std::function<QString(const QString&)>& pass, const QStringList& texts)
{
    // These calls finish before a thread starts, so whatever the pass builds on first use for
    // these texts is built here, on the calling thread.
    QStringList expected;
    for (const QString& text : texts)
        expected << pass(text);

    // All 8 lists exist before the first thread starts and the vector does not grow, so the
    // captured references stay valid. Each thread appends to its own list and needs no lock.
    std::vector<QStringList> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&pass, &texts, &result] {
            for (int round = 0; round < 20; ++round) {
                for (const QString& text : texts)
                    result << pass(text);
            }
        });
    }
    // The results may be read only after the joins.
    for (std::thread& thread : threads)
        thread.join();
    for (const QStringList& result : results) {
        ASSERT_EQ(result.size(), 20 * texts.size());
        // Answers repeat in the order of the texts: with 3 texts, result 7 belongs to text 7 % 3 =
        // 1.
        for (qsizetype i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i], expected[i % texts.size()]);
    }
}

// The shared patterns, word sets and character iterators serve several threads at once.
TEST(CleanupThreadsTest, PassesGiveTheSameTextsOnManyThreads)
{
    expectSameTextsOnManyThreads(rulePasses, {
        QStringLiteral("Um, so they is ready. See you Monday, excuse me, Tuesday 👍"),
        QStringLiteral("Hi Sam. Thanks for the notes, And the “big” file at sam@example.com. So. We don’t wait"),
        QStringLiteral("Okay. Привет um мир. Well. A few things: 1) Tea 2) Milk"),
    });
}

// One take-back context serves the final and the speculative cleanup at once; its term
// patterns are compiled by whichever thread asks first.
TEST(CleanupThreadsTest, OneTakeBackContextServesManyThreads)
{
    const SpokenTakeBack::Context context({QStringLiteral("Sam"), QStringLiteral("the lab")}, false);
    const auto takeBacks = [&context](const QString& text) { return SpokenTakeBack::applyEdits(text, context).text; };
    const QStringList texts{
        QStringLiteral("let's meet on Tuesday, no wait, Wednesday at noon"),
        QStringLiteral("send it to the office, no wait, the lab"),
        QStringLiteral("send it to Sam, no wait, to Alex"),
    };
    std::vector<std::thread> threads;
    QStringList firstAnswers(texts.size());
    // The context's first use happens here, on three threads together; the helper's
    // single-threaded start would hide that. The index is copied because the loop moves on, and
    // each thread writes its own, already existing element.
    for (qsizetype i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] { firstAnswers[i] = takeBacks(texts[i]); });
    for (std::thread& thread : threads)
        thread.join();
    // Only the weekday is taken back; the other two texts come back unchanged.
    EXPECT_EQ(firstAnswers, (QStringList{QStringLiteral("let's meet on Wednesday at noon"), texts[1], texts[2]}));
    expectSameTextsOnManyThreads(takeBacks, texts);
}

// The checks and repairs of a model reply share the edit check's patterns and the
// contraction table, built by whichever thread asks first.
TEST(CleanupThreadsTest, ReplyChecksGiveTheSameTextsOnManyThreads)
{
    const QString spoken = QStringLiteral("um i called and she answered it's 25000 on iPhone “now” at www.x.io");
    const auto repaired = [&spoken](const QString& reply) {
        const QString fixed = restoreDroppedConjunctions(
            spoken, keepSpokenContractionsAndNumbers(spoken, unwrapQuotedReply(spoken, reply)));
        // Built by hand as a refused outcome, so repairOutcome runs without a model.
        const CleanupOutcome refused{spoken, QStringLiteral("rejected"), 0, fixed};
        return CleanupRepair::repairOutcome(refused, spoken, CleanupStyle::light, true, std::nullopt).text;
    };
    expectSameTextsOnManyThreads(repaired, {
        QStringLiteral("I called. She answered, it is 25,000 on Iphone “now” at www.x.io."),
        QStringLiteral("\"I called. She answered it's 25000 on iPhone “now” at www.x.io\""),
        QStringLiteral("I called. She answered; it's 25000 on iPhone now at www.x.io!"),
    });
}

} // namespace
