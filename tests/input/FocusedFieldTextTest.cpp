/*
 * Checks how the text of a focused field is read, measured and rewritten, with a fake element
 * standing in for another application's text field. Reading asks for the value attribute first
 * and, when that fails, can rebuild the text from a character count and a range read. Some cases
 * pass lambdas instead of the element, so that a test decides what a range read answers.
 */
#include "input/insertion/FocusedFieldText.h"
#include "support/FakeAccessibility.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;

TEST(FocusedFieldText, ValueUpToTheLimit)
{
    auto field = FakeElement::textField(QString(maximumFieldLength, QLatin1Char('a')));
    EXPECT_EQ(readFocusedFieldText(*field)->size(), maximumFieldLength);
    field->set(A::value, QString(maximumFieldLength + 1, QLatin1Char('a')));
    EXPECT_EQ(readFocusedFieldText(*field), std::nullopt) << "too long, and no second way is tried";
    EXPECT_EQ(field->readCounts[A::numberOfCharacters], 0);
}

TEST(FocusedFieldText, FallsBackToCharactersByRange)
{
    auto field = FakeElement::textField(QStringLiteral("a😀e"));
    field->fail(A::value, AccessibilityError::noValue);
    const auto reader = [&](AccessibilityAttribute a) { return field->attribute(a); };
    const auto ranges = [&](AccessibilityRange r) {
        // The emoji is a surrogate pair, so the text is 1 + 2 + 1 = 4 UTF-16 units long. A caller
        // that counted visible characters would ask for 3 and be refused here.
        if (r.location != 0 || r.length != 4)
            return AccessibilityRead::failed(AccessibilityError::illegalArgument);
        return AccessibilityRead::of(QStringLiteral("a😀e"));
    };
    EXPECT_EQ(readFocusedFieldText(reader, ranges), QStringLiteral("a😀e"));

    // The count changes between the two reads: nothing.
    int reads = 0;
    // The first read still sees the old count and the second sees 5, so the text fetched for the
    // first count is dropped.
    field->beforeRead[A::numberOfCharacters] = [&] {
        if (++reads == 2)
            field->set(A::numberOfCharacters, qint64(5));
    };
    EXPECT_EQ(readFocusedFieldText(reader, ranges), std::nullopt);
}

TEST(FocusedFieldText, EmptyFieldWithoutValueButZeroCount)
{
    auto field = FakeElement::textField(QString());
    // With no value to read, a count of zero yields an empty string rather than nullopt, which
    // keeps an empty field distinct from an unreadable one.
    field->remove(A::value);
    EXPECT_EQ(readFocusedFieldText(*field), QString());
}

TEST(FocusedFieldText, CharacterCountMustBeAnIntegralNumberInRange)
{
    auto field = FakeElement::textField(QStringLiteral("abc"));
    const auto count = [&](AccessibilityValue v) {
        field->set(A::numberOfCharacters, v);
        return fieldCharacterCount([&](AccessibilityAttribute a) { return field->attribute(a); });
    };
    EXPECT_EQ(count(qint64(3)), 3);
    // A double passes only when it is whole and finite; nothing is rounded, and neither a bool nor
    // a numeric string is converted.
    EXPECT_EQ(count(3.0), 3);
    EXPECT_EQ(count(3.5), std::nullopt);
    EXPECT_EQ(count(true), std::nullopt);
    EXPECT_EQ(count(qint64(-1)), std::nullopt);
    EXPECT_EQ(count(qint64(maximumFieldLength + 1)), std::nullopt);
    EXPECT_EQ(count(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("3")), std::nullopt);
    // The count is a valid 3 again, so the role alone makes the result nullopt.
    field->set(A::numberOfCharacters, qint64(3)).set(A::role, QStringLiteral("AXButton"));
    EXPECT_EQ(fieldCharacterCount([&](AccessibilityAttribute a) { return field->attribute(a); }), std::nullopt);
}

TEST(FocusedFieldText, ValueReplacingRangeChecksTheRange)
{
    // A range is location and length. Position 5 is the end of the five-character text and still
    // takes an insertion; position 6 is past it.
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {5, 0}, QStringLiteral("!")), QStringLiteral("Hello!"));
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {1, 3}, QStringLiteral("ipp")), QStringLiteral("Hippo"));
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {6, 0}, QString()), std::nullopt);
    // The start is inside the text, but 2 + 4 = 6 runs one past its end.
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {2, 4}, QString()), std::nullopt);
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {-1, 1}, QString()), std::nullopt);
    EXPECT_EQ(valueReplacingRange(QStringLiteral("Hello"), {0, -1}, QString()), std::nullopt);
}

TEST(FocusedFieldText, MultilineByRole)
{
    auto element = FakeElement::make();
    EXPECT_FALSE(isMultilineElement(*element));
    element->set(A::role, QStringLiteral("AXTextArea"));
    EXPECT_TRUE(isMultilineElement(*element));
    element->set(A::role, QStringLiteral("AXWebArea"));
    EXPECT_TRUE(isMultilineElement(*element));
    element->set(A::role, QStringLiteral("AXTextField"));
    EXPECT_FALSE(isMultilineElement(*element));
}

} // namespace
} // namespace cantomelle::test
