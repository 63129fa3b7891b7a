#include "personalize/SanitizedEmojiList.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(SanitizedEmojiListTest, OnlyTheFirstOfEachEmojiPasses)
{
    const QString family = QStringLiteral("👨‍👩‍👧‍👦👨‍👩‍👧‍👦"); // two ZWJ sequences: 50 bytes
    const QStringList candidates = {QStringLiteral("😀"), QStringLiteral("word"), QStringLiteral("😀 "), QStringLiteral("1"),
                                    family, QStringLiteral("😀"), QStringLiteral("🎉")};
    EXPECT_EQ(sanitizedEmojiList(candidates, 8), (QStringList{QStringLiteral("😀"), QStringLiteral("🎉")}));
}

TEST(SanitizedEmojiListTest, SymbolsAndSequencesAreJudgedByTheirScalars)
{
    const QStringList candidates = {
        QStringLiteral("#"),          // emoji-capable, below U+0100
        QStringLiteral("©"),          // emoji-capable, below U+0100
        QStringLiteral("1\uFE0F\u20E3"), // keycap: U+20E3 alone is no emoji
        QStringLiteral("™"),          // emoji property above U+00FF
        QStringLiteral("❤️"),         // text-default heart with its presentation selector
        QStringLiteral("👍🏽"),         // with a skin tone
        QStringLiteral("🇫🇷"),         // a flag
        QStringLiteral("😀\n"),       // a line break
        QStringLiteral("😀\t"),
        QString(QChar(u'\0')) + QStringLiteral("😀"),
        QStringLiteral("😀\u0007"),   // a control character
        QString(),
    };
    EXPECT_EQ(sanitizedEmojiList(candidates, 12),
              (QStringList{QStringLiteral("™"), QStringLiteral("❤️"), QStringLiteral("👍🏽"), QStringLiteral("🇫🇷")}));
}

TEST(SanitizedEmojiListTest, StopsAtTheLimitInCandidateOrder)
{
    const QStringList nine = {"😀", "😁", "😂", "🤣", "😃", "😄", "😅", "😆", "😉"};
    EXPECT_EQ(sanitizedEmojiList(nine, 8), nine.mid(0, 8));
    EXPECT_TRUE(sanitizedEmojiList(nine, 0).isEmpty());
    EXPECT_TRUE(sanitizedEmojiList({}, 8).isEmpty());
}

TEST(SanitizedEmojiListTest, TheByteLimitIsThirtyTwo)
{
    const QString eight = QStringLiteral("😀😁😂🤣😃😄😅😆"); // 8 × 4 bytes
    EXPECT_EQ(sanitizedEmojiList({eight}, 8), QStringList{eight});
    EXPECT_TRUE(sanitizedEmojiList({eight + QStringLiteral("!")}, 8).isEmpty());
}

} // namespace
