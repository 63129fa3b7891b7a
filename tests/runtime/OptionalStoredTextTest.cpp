#include "runtime/OptionalStoredText.h"

#include <gtest/gtest.h>

using namespace cantomelle;

static_assert(sizeof(OptionalStoredText) == sizeof(StoredText));

// An empty text however made, even from a null QString or null bytes, is present.
TEST(OptionalStoredTextTest, ReadsAsTheOptionalItHolds)
{
    const std::optional<StoredText> cases[] = { std::nullopt, StoredText(), StoredText(QString()),
        StoredText::fromUtf8(QByteArray()), StoredText::fromUtf8(QByteArray("")), StoredText(QStringLiteral("Caf\u00E9")) };
    for (const auto& held : cases) {
        const OptionalStoredText text(held);
        EXPECT_EQ(text.has_value(), held.has_value());
        EXPECT_EQ(text.toOptional(), held);
        EXPECT_TRUE(text == held);
        EXPECT_EQ(text.value_or(StoredText(QStringLiteral("absent"))),
            held.value_or(StoredText(QStringLiteral("absent"))));
        EXPECT_EQ(text == QString(), held == QString());
        const OptionalStoredText copy = text;
        EXPECT_EQ(copy.has_value(), held.has_value());
    }
    EXPECT_THROW((void)OptionalStoredText().value(), std::bad_optional_access);
    EXPECT_TRUE(OptionalStoredText() == std::nullopt);
    EXPECT_FALSE(OptionalStoredText(QString()) == OptionalStoredText());
    EXPECT_FALSE(textEquals(OptionalStoredText(QString()), OptionalStoredText()));
    EXPECT_TRUE(textEquals(OptionalStoredText(QStringLiteral("Caf\u00E9")), OptionalStoredText(QStringLiteral("Cafe\u0301"))));
}

TEST(OptionalStoredTextTest, AssignsAsAnOptionalAndSharesTheBytes)
{
    const StoredText held(QStringLiteral("as recognised"));
    OptionalStoredText text;
    text = held;
    EXPECT_TRUE(text->sharesBytesWith(held));
    text.reset();
    EXPECT_FALSE(text);
    text = QStringLiteral("");
    EXPECT_TRUE(text && text->isEmpty());
    text = std::nullopt;
    EXPECT_FALSE(text);
}
