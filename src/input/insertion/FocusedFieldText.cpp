/*
 * Reads the whole text of a field through accessibility, and works out what a text becomes when a
 * range of it is replaced. A string value is taken as it is; otherwise the characters are read by
 * range, between two reads of the count that must agree. The reads go through function objects, so
 * the logic does not depend on a live element. Lengths are in UTF-16 units and limited by
 * maximumFieldLength.
 */
#include "input/insertion/FocusedFieldText.h"

#include <cmath>

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;

// Captures the element by reference, so the reader must not outlive it.
AttributeReader readerOf(AccessibilityElement& element)
{
    return [&element](AccessibilityAttribute attribute) { return element.attribute(attribute); };
}

} // namespace

std::optional<qint64> fieldCharacterCount(const AttributeReader& attribute)
{
    const std::optional<QString> role = attribute(A::role).text();
    if (role != QLatin1String("AXTextArea") && role != QLatin1String("AXTextField"))
        return std::nullopt;
    const AccessibilityRead count = attribute(A::numberOfCharacters);
    std::optional<qint64> value;
    if (const qint64* integer = count.as<qint64>()) {
        value = *integer;
    } else if (const double* real = count.as<double>()) {
        // A real count passes only when finite, whole and in range, which also keeps the
        // conversion to an integer defined: 12.0 gives 12, 12.5 gives nothing.
        if (std::isfinite(*real) && *real >= 0 && *real <= double(maximumFieldLength) && std::floor(*real) == *real)
            value = qint64(*real);
    }
    if (!value || *value < 0 || *value > maximumFieldLength)
        return std::nullopt;
    return value;
}

std::optional<QString> readFocusedFieldText(const AttributeReader& attribute, const RangeTextReader& stringForRange)
{
    const AccessibilityRead value = attribute(A::value);
    if (const QString* text = value.as<QString>()) {
        if (text->size() <= maximumFieldLength)
            return *text;
        // A string value over the limit ends the read; the range is not tried.
        return std::nullopt;
    }
    const std::optional<qint64> count = fieldCharacterCount(attribute);
    if (!count)
        return std::nullopt;
    QString text;
    if (*count > 0) {
        const std::optional<QString> read = stringForRange({0, *count}).text();
        if (!read)
            return std::nullopt;
        text = *read;
    }
    // A field that grew from 5 to 6 characters during the read gives nothing, not a cut text.
    if (text.size() != *count || fieldCharacterCount(attribute) != count)
        return std::nullopt;
    return text;
}

std::optional<QString> readFocusedFieldText(AccessibilityElement& element)
{
    return readFocusedFieldText(readerOf(element),
                                [&element](AccessibilityRange range) { return element.stringForRange(range); });
}

std::optional<QString> valueReplacingRange(const QString& text, AccessibilityRange range, const QString& replacement)
{
    const qint64 length = text.size();
    // The last test subtracts so that a huge length cannot overflow. In a text of 5, location 3
    // with length 3 fails, as 3 > 2, while location 5 with length 0 appends.
    if (range.location > length || range.location < 0 || range.length < 0 || range.length > length - range.location)
        return std::nullopt;
    QString result = text;
    result.replace(qsizetype(range.location), qsizetype(range.length), replacement);
    return result;
}

bool isMultilineElement(AccessibilityElement& element)
{
    const std::optional<QString> role = element.attribute(A::role).text();
    return role == QLatin1String("AXTextArea") || role == QLatin1String("AXWebArea");
}

} // namespace cantomelle
