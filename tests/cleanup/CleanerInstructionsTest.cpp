/*
 * Checks the prompt texts for dictation cleanup against exact byte sizes, line counts and sample
 * lines. Most tests build a full prompt through session(), split it at line feeds and look at
 * lines by index, so an added or moved line shifts the indexes that follow it. The result depends
 * on three inputs, the speech locale, the take-back switch and the style, and also on the
 * process-wide default QLocale. The fixture pins that default to US English and puts the earlier
 * one back after each test.
 */
#include "cleanup/CleanerInstructions.h"

#include <QLocale>
#include <QStringList>

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class CleanerInstructionsTest : public ::testing::Test {
protected:
    // The speech language is named in the language of the default QLocale. Without a fixed
    // default, the expected "French (France)" would depend on the machine that runs the tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

    // Joins the two texts with one line feed, so the line indexes in the tests run on from the
    // instructions into the style prompt.
    static QString session(const QString& locale, bool takeBacks, CleanupStyle style)
    {
        return cleanerInstructions(locale, takeBacks) + u'\n' + stylePrompt(style);
    }

private:
    // A default-constructed QLocale copies the current default. GoogleTest builds a new fixture
    // object for each test before SetUp() runs, so this holds the locale from before the change.
    QLocale m_previous;
};

TEST_F(CleanerInstructionsTest, SizesOfTheFixedTexts)
{
    // Sizes are UTF-8 bytes, not QString units. The take-back text adds 1062 - 861 = 201 bytes to
    // the English instructions.
    EXPECT_EQ(cleanerInstructions(QStringLiteral("en-US"), false).toUtf8().size(), 861);
    EXPECT_EQ(cleanerInstructions(QStringLiteral("en-US"), true).toUtf8().size(), 1062);
    EXPECT_EQ(stylePrompt(CleanupStyle::unchanged), QStringLiteral("Keep the transcript unchanged."));
    EXPECT_EQ(stylePrompt(CleanupStyle::email).toUtf8().size(), 947);
    EXPECT_EQ(stylePrompt(CleanupStyle::notes).toUtf8().size(), 244);
    // The punctuation paragraph (467 bytes) and each ending with its leading line feed.
    EXPECT_EQ(stylePrompt(CleanupStyle::light).toUtf8().size(), 467 + 232);
    EXPECT_EQ(stylePrompt(CleanupStyle::message).toUtf8().size(), 467 + 333);
    EXPECT_EQ(stylePrompt(CleanupStyle::social).toUtf8().size(), 467 + 274);
    // A style prompt that ended in a line feed would give an empty last line once the session text
    // is split.
    for (CleanupStyle style : allCases<CleanupStyle>())
        EXPECT_FALSE(stylePrompt(style).endsWith(u'\n'));
}

TEST_F(CleanerInstructionsTest, EnglishLightWithoutTakeBacks)
{
    const QStringList lines = session(QStringLiteral("en-GB"), false, CleanupStyle::light).split(u'\n');
    ASSERT_EQ(lines.size(), 17);
    // QString() compares equal to an empty string, so this finds any blank line in the prompt.
    EXPECT_FALSE(lines.contains(QString()));
    EXPECT_EQ(lines[0], QStringLiteral("You are a dictation copy editor. Correct sentence capitalization and add natural "
                                       "punctuation."));
    EXPECT_EQ(lines[5], QStringLiteral("Never split one sentence into fragments. Example: \"so for this video watch how I "
                                       "build the app first\" becomes \"So, for this video, watch how I build the app "
                                       "first.\""));
    // This line comes from the punctuation paragraph that the light, message and social styles
    // share.
    EXPECT_EQ(lines[9], QStringLiteral("Use punctuation to show where each thought ends. Preserve casing of names, "
                                       "amounts and quoted text."));
    EXPECT_EQ(lines[16], QStringLiteral("Do not add greetings, sign-offs, emojis or new ideas. Do not shorten the message."));
}

TEST_F(CleanerInstructionsTest, EnglishEmailWithTakeBacks)
{
    const QStringList lines = session(QStringLiteral("en-US"), true, CleanupStyle::email).split(u'\n');
    ASSERT_EQ(lines.size(), 26);
    // Index 10 closes the instructions when take-backs are on, and index 11 opens the email
    // prompt, which leaves 26 - 11 = 15 lines for the email style.
    EXPECT_EQ(lines[10], QStringLiteral("including phrases such as \"excuse me\", \"I mean\", \"I meant\", \"no wait\", "
                                        "\"scratch that\" and \"correction\"."));
    EXPECT_EQ(lines[11], QStringLiteral("Format the spoken email with sentence case and punctuation. Put an existing "
                                        "greeting,"));
    // The blank lines belong to the sample email inside the prompt, which shows its paragraph
    // breaks literally. The no-blank-line check of the light style therefore can't be applied
    // here.
    EXPECT_TRUE(lines[19].isEmpty());
    EXPECT_TRUE(lines[21].isEmpty());
    EXPECT_EQ(lines[23], QStringLiteral("Jamie\""));
    // The email style has its own formatting rules and leaves out the shared punctuation
    // paragraph.
    EXPECT_FALSE(lines.contains(QStringLiteral("Use punctuation to show where each thought ends. Preserve casing of "
                                               "names, amounts and quoted text.")));
}

TEST_F(CleanerInstructionsTest, OtherLanguageNamesTheSpeechLanguage)
{
    const QString text = session(QStringLiteral("fr-FR"), true, CleanupStyle::message);
    const QStringList lines = text.split(u'\n');
    // Six lines of instructions, five of the shared punctuation paragraph and three of the message
    // ending. The ending thus starts at index 6 + 5 = 11.
    ASSERT_EQ(lines.size(), 6 + 5 + 3);
    EXPECT_EQ(lines[1], QStringLiteral("Keep every original word, in its original order, including hesitation sounds."));
    EXPECT_EQ(lines[5], QStringLiteral("Keep the original language (selected speech language: French (France)). Never "
                                       "translate."));
    EXPECT_EQ(lines[11], QStringLiteral("Format the spoken message with sentence case and natural punctuation. Keep short "
                                        "texts compact. Use a blank line when a longer message moves to a new topic or "
                                        "next step."));
    // For a language other than English the take-back switch has no effect on the instructions.
    EXPECT_EQ(cleanerInstructions(QStringLiteral("fr-FR"), false), cleanerInstructions(QStringLiteral("fr-FR"), true));
    // Covers the five lines in front of the language sentence, with the four line feeds between
    // them. The sixth line is left out because its length varies with the language name.
    EXPECT_EQ((lines.mid(0, 5).join(u'\n')).toUtf8().size(), 454);
}

TEST_F(CleanerInstructionsTest, LanguageNameFollowsTheUserLocale)
{
    // Replaces the default set by SetUp(); TearDown() still restores the one saved before that.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(cleanerInstructions(QStringLiteral("de-DE"), false)
                    .endsWith(QStringLiteral("(selected speech language: allemand (Allemagne)). Never translate.")));
}

TEST_F(CleanerInstructionsTest, UnnamedLocaleKeepsItsIdentifier)
{
    // No language name exists for this identifier, so it is shown as given. The leading line feed
    // in the expected text checks that the sentence starts a line of its own.
    EXPECT_TRUE(cleanerInstructions(QStringLiteral("qq-ZZ"), false)
                    .endsWith(QStringLiteral("\nKeep the original language (selected speech language: qq-ZZ). Never "
                                             "translate.")));
}

} // namespace
