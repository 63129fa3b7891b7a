/*
 * Checks that StoredLabel reads as an optional string, and that labels made through shared() on
 * one thread use one copy of equal text. Sharing saves copies but does not decide equality, which
 * goes by the text. The == operator wants the same units, while textEquals also accepts
 * canonically equivalent ones.
 */
#include "runtime/StoredLabel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace cantomelle;

TEST(StoredLabelTest, ReadsAsTheOptionalItHolds)
{
    const std::optional<QString> cases[] = { std::nullopt, QString(), QStringLiteral("cleaned"),
        QStringLiteral("Caf\u00E9") };
    for (const auto& text : cases) {
        const StoredLabel label(text);
        EXPECT_EQ(label.has_value(), text.has_value());
        EXPECT_EQ(std::optional<QString>(label), text);
        EXPECT_TRUE(label == text);
        EXPECT_EQ(label.value_or(QStringLiteral("absent")), text.value_or(QStringLiteral("absent")));
        EXPECT_EQ(label == QStringLiteral("cleaned"), text == QStringLiteral("cleaned"));
    }
    EXPECT_THROW((void)StoredLabel().value(), std::bad_optional_access);
    EXPECT_TRUE(StoredLabel() == std::nullopt);
    // Present and empty is not absent.
    EXPECT_FALSE(StoredLabel(QString()) == StoredLabel());
}

TEST(StoredLabelTest, EqualLabelsMadeOnOneThreadShareOneCopy)
{
    const StoredLabel first = StoredLabel::shared(QStringLiteral("en-US"));
    const StoredLabel second = StoredLabel::shared(QString(QStringLiteral("en-US")));
    // The two calls get separate QString objects, so the earlier copy is found by its text.
    EXPECT_TRUE(first.sharesCopyWith(second));
    EXPECT_FALSE(StoredLabel::shared(QStringLiteral("casual")).sharesCopyWith(first));
    EXPECT_FALSE(StoredLabel::shared(std::nullopt).has_value());
    // A long text is kept alone, so the table never holds outside text at length.
    const QString longText(65, QLatin1Char('x'));
    EXPECT_FALSE(StoredLabel::shared(longText).sharesCopyWith(StoredLabel::shared(longText)));
    StoredLabel other;
    // The label outlives the thread that made it and must stay readable. join ends that thread
    // before other is read here.
    std::thread([&] { other = StoredLabel::shared(QStringLiteral("en-US")); }).join();
    EXPECT_EQ(other, first);
}

TEST(StoredLabelTest, TakesCanonicallyEquivalentTextsForEqual)
{
    // U+00E9 is one unit, and e with U+0301 is the same letter in two, so the texts have 4 and 5
    // units.
    EXPECT_TRUE(textEquals(StoredLabel(QStringLiteral("Caf\u00E9")), StoredLabel(QStringLiteral("Cafe\u0301"))));
    EXPECT_FALSE(StoredLabel(QStringLiteral("Caf\u00E9")) == StoredLabel(QStringLiteral("Cafe\u0301")));
    EXPECT_FALSE(textEquals(StoredLabel(QString()), StoredLabel()));
    EXPECT_TRUE(textEquals(StoredLabel(), StoredLabel()));
}
