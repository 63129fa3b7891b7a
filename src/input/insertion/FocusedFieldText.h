#pragma once

#include "platform/Accessibility.h"

#include <functional>

namespace cantomelle {

// The longest field text the insertion code accepts, in UTF-16 units.
inline constexpr qint64 maximumFieldLength = 131072;

using AttributeReader = std::function<AccessibilityRead(AccessibilityAttribute)>;
using RangeTextReader = std::function<AccessibilityRead(AccessibilityRange)>;

// The text of a field: its value, or else its characters read by range. Nothing when it
// cannot be read whole or is longer than `maximumFieldLength`.
std::optional<QString> readFocusedFieldText(const AttributeReader& attribute, const RangeTextReader& stringForRange);
std::optional<QString> readFocusedFieldText(AccessibilityElement& element);

// The character count of a text area or text field, in UTF-16 units.
std::optional<qint64> fieldCharacterCount(const AttributeReader& attribute);

// `text` with the UTF-16 `range` replaced; nothing when the range is not within the text.
std::optional<QString> valueReplacingRange(const QString& text, AccessibilityRange range, const QString& replacement);

bool isMultilineElement(AccessibilityElement& element);

} // namespace cantomelle
