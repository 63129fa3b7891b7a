#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/RulePasses.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/WordRepair.h"

#include "TextPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace cantomelle;

namespace {

QString rulePasses(const QString& spoken)
{
    QString text = fixPluralSubjectVerb(fixWeekdayExcuseMe(spoken));
    text = lowercaseFalseSentenceStarts(removeHesitationSounds(text));
    text = CleanupRepair::repairWords(text, CleanupStyle::message, spoken).text;
    return restoreStraightApostrophes(text, spoken);
}

// The shared patterns, word sets and character iterators serve several threads at once.
TEST(CleanupThreadsTest, PassesGiveTheSameTextsOnManyThreads)
{
    const QStringList dictations{
        QStringLiteral("Um, so they is ready. See you Monday, excuse me, Tuesday 👍"),
        QStringLiteral("Hi Sam. Thanks for the notes, And the “big” file at sam@example.com. So. We don’t wait"),
        QStringLiteral("Okay. Привет um мир. Well. A few things: 1) Tea 2) Milk"),
    };
    QStringList expected;
    for (const QString& dictation : dictations)
        expected << rulePasses(dictation);

    std::vector<QStringList> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&dictations, &result] {
            for (int round = 0; round < 20; ++round) {
                for (const QString& dictation : dictations)
                    result << rulePasses(dictation);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const QStringList& result : results) {
        ASSERT_EQ(result.size(), 20 * dictations.size());
        for (qsizetype i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i], expected[i % dictations.size()]);
    }
}

} // namespace
