/*
 * Checks OptionalStoredText, an optional text the size of one pointer, against
 * std::optional<StoredText>, which sets the expected answers. Later tests check that assigning
 * shares the bytes and that a text can be held as the steps that lead to it from a similar one.
 * Throughout, an empty text must stay distinct from an absent one.
 */
#include "runtime/OptionalStoredText.h"

#include <gtest/gtest.h>

using namespace cantomelle;

// The size leaves no room for a separate flag, so absent and empty have to be told apart within
// the pointer itself.
static_assert(sizeof(OptionalStoredText) == sizeof(void*));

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
        // A null QString counts as a text in this comparison, so the absent case must not equal
        // it.
        EXPECT_EQ(text == QString(), held == QString());
        const OptionalStoredText copy = text;
        EXPECT_EQ(copy.has_value(), held.has_value());
    }
    EXPECT_THROW((void)OptionalStoredText().value(), std::bad_optional_access);
    EXPECT_TRUE(OptionalStoredText() == std::nullopt);
    EXPECT_FALSE(OptionalStoredText(QString()) == OptionalStoredText());
    // textEquals is looser than ==, yet it still keeps an empty text apart from an absent one.
    EXPECT_FALSE(textEquals(OptionalStoredText(QString()), OptionalStoredText()));
    // The same word in two encodings: é as one code point, and as e followed by the combining
    // accent U+0301. textEquals treats them as equal although their bytes differ.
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
    // Assigning an empty string leaves a text present; only reset() or nullopt makes it absent.
    text = QStringLiteral("");
    EXPECT_TRUE(text && text->isEmpty());
    text = std::nullopt;
    EXPECT_FALSE(text);
}

// A text as recognised is held as its steps from the cleaned-up text and reads back byte for
// byte, after the cleaned-up text it came from is gone; copies share it. Texts equal to the
// base share its bytes; unlike or ill-formed ones are held as they are.
TEST(OptionalStoredTextTest, HoldsATextAsItsStepsFromAnotherAndReadsItBackExactly)
{
    const QString recognised = QStringLiteral("so i think we should uh ship it on friday and then rest");
    // Declared outside the block so that it outlives cleaned, which is destroyed before the text
    // is read back below.
    OptionalStoredText original;
    {
        const StoredText cleaned(QStringLiteral("So I think we should ship it on Friday, and then rest."));
        original = OptionalStoredText::derivedFrom(cleaned, StoredText(recognised));
        EXPECT_TRUE(original.isHeldAsSteps());
        // Deriving from bytes and deriving from a StoredText must give equal results, both held as
        // steps.
        const OptionalStoredText fromBytes = OptionalStoredText::derivedFromUtf8(cleaned, recognised.toUtf8());
        EXPECT_TRUE(fromBytes.isHeldAsSteps());
        EXPECT_EQ(fromBytes, original);
        EXPECT_TRUE(textEquals(fromBytes, original));

        const OptionalStoredText same = OptionalStoredText::derivedFromUtf8(cleaned, cleaned.toUtf8());
        EXPECT_TRUE(same->sharesBytesWith(cleaned));
        EXPECT_FALSE(same.isHeldAsSteps());
        const OptionalStoredText unlike
            = OptionalStoredText::derivedFrom(cleaned, StoredText(QStringLiteral("Bitte rufen Sie mich an.")));
        EXPECT_FALSE(unlike.isHeldAsSteps());
        EXPECT_EQ(*unlike, QStringLiteral("Bitte rufen Sie mich an."));
        // The byte FF cannot occur in UTF-8, so it reads back as the replacement character U+FFFD.
        const OptionalStoredText illFormed = OptionalStoredText::derivedFromUtf8(cleaned, QByteArray("so i \xff think"));
        EXPECT_EQ(*illFormed, QStringLiteral("so i \uFFFD think"));
        // An absent text stays absent even though there is a base to derive it from.
        EXPECT_FALSE(OptionalStoredText::derivedFrom(cleaned, std::optional<QString>()));
        // Empty input gives a present, empty text from either function, whether it comes as bytes
        // or from a null QString.
        for (const OptionalStoredText& empty : { OptionalStoredText::derivedFromUtf8(cleaned, QByteArrayView("")),
                 OptionalStoredText::derivedFrom(cleaned, StoredText(QString())) })
            EXPECT_TRUE(empty && empty->isEmpty());
    }
    EXPECT_EQ(original->toUtf8(), recognised.toUtf8());
    const OptionalStoredText copy = original;
    // The copy shares the value held as steps and still reads back in full.
    EXPECT_TRUE(copy.sharesValueWith(original));
    EXPECT_EQ(copy.value().toString(), recognised);
}
