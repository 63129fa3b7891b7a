// The espeak-ng child that pronounces hint words the model lacks.
#include "platform/linux/EspeakIpa.h"

#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Tests on this fixture need the real program and are skipped without it; the plain TEST cases
// below use /bin/sh, a missing path or no child at all.
class EspeakIpaTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("espeak-ng is not installed");
    }
};

TEST_F(EspeakIpaTest, AnswersEachOfAHundredWordsInOneCall)
{
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words.push_back(QStringLiteral("Grafana%1").arg(QChar(u'a' + i % 26)));
    words[0] = QStringLiteral("Kubernetes");
    words[1] = QStringLiteral("Siobhan");
    const auto answers = EspeakIpa()(words);
    ASSERT_EQ(answers.size(), 100u);
    for (const auto& answer : answers)
        EXPECT_TRUE(answer.has_value());
    EXPECT_EQ(answers[0], QStringLiteral("kjˈuːbɚnˌiːts"));
    EXPECT_EQ(answers[1], QStringLiteral("ʃɪvˈɔːn"));
}

TEST_F(EspeakIpaTest, OddWordsNeitherShiftNorSteerTheOthers)
{
    // Looks in turn like an option, shell text, a number, phoneme input and an empty option. The
    // ordinary word at the end shows whether the answers still line up, as "--" gives none but
    // keeps its place.
    const QStringList words { QStringLiteral("-rf"), QStringLiteral("say\"hi\";there"), QStringLiteral("2024"),
        QStringLiteral("[[h@l'oU]]"), QStringLiteral("--"), QStringLiteral("Siobhan") };
    const auto answers = EspeakIpa()(words);
    ASSERT_EQ(answers.size(), words.size());
    EXPECT_TRUE(answers[0].has_value());
    EXPECT_TRUE(answers[1].has_value());
    EXPECT_TRUE(answers[2].has_value());
    // Read as letters, never as espeak-ng's own phoneme input.
    EXPECT_NE(answers[3], QStringLiteral("həlˈoʊ"));
    EXPECT_FALSE(answers[4].has_value()) << "nothing to speak";
    EXPECT_EQ(answers[5], QStringLiteral("ʃɪvˈɔːn"));
}

TEST(EspeakIpaSpeakable, KeepsLettersDigitsAndApostrophesOnly)
{
    EXPECT_EQ(EspeakIpa::speakable(QStringLiteral("O'Neil")), QStringLiteral("O'Neil"));
    EXPECT_EQ(EspeakIpa::speakable(QStringLiteral("Zürich")), QStringLiteral("Zürich"));
    // Other characters become spaces and do not vanish, which keeps the parts apart; spaces at the
    // ends are dropped, as the next two checks show.
    EXPECT_EQ(EspeakIpa::speakable(QStringLiteral("a;b.c\"d")), QStringLiteral("a b c d"));
    EXPECT_EQ(EspeakIpa::speakable(QStringLiteral("[[x]]")), QStringLiteral("x"));
    EXPECT_EQ(EspeakIpa::speakable(QStringLiteral("-.-")), QString());
}

TEST(EspeakIpaBound, AChildThatHangsIsKilledAndTheBatchAnswersNone)
{
    // exec replaces the shell with sleep, so killing the child ends the sleep itself and leaves no
    // grandchild behind. The 200 ms limit runs out long before the 60 seconds.
    const EspeakIpa hanging({ QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exec sleep 60") },
        std::chrono::milliseconds(200) });
    const test::ExpectWarning unavailable(QStringLiteral("Pronunciations unavailable"));
    const auto answers = hanging({ QStringLiteral("Kubernetes"), QStringLiteral("Grafana") });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].has_value());
    EXPECT_FALSE(answers[1].has_value());
}

TEST(EspeakIpaBound, AMissingProgramOrAShortAnswerGivesNone)
{
    const test::ExpectWarning unavailable(QStringLiteral("Pronunciations unavailable"));
    const EspeakIpa missing({ QStringLiteral("/nonexistent/espeak-ng"), {}, std::chrono::seconds(2) });
    EXPECT_FALSE(missing({ QStringLiteral("Kubernetes") })[0].has_value());
    // Reads all its input, then prints one line for two words. Since a short answer cannot be
    // matched to the words with certainty, even the first word gets none.
    const EspeakIpa oneLine({ QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("cat >/dev/null; echo kˈæfkə") }, std::chrono::seconds(10) });
    const auto answers = oneLine({ QStringLiteral("Kafka"), QStringLiteral("Grafana") });
    EXPECT_FALSE(answers[0].has_value());
    EXPECT_FALSE(answers[1].has_value());
    // One warning per failed batch, not per word: two batches holding three words give 2.
    EXPECT_EQ(unavailable.seen(), 2);
}

} // namespace
} // namespace cantomelle
