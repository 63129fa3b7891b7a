#pragma once

#include "platform/Accessibility.h"

namespace cantomelle {

// Reads that count a failed call, or a value of another type, as absent.
std::optional<QString> stringAttribute(AccessibilityElement& element, AccessibilityAttribute attribute);
// A list of texts; anything else counts as empty.
QStringList stringListAttribute(AccessibilityElement& element, AccessibilityAttribute attribute);
ElementRef elementAttribute(AccessibilityElement& element, AccessibilityAttribute attribute);

} // namespace cantomelle
