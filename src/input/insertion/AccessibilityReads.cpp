/*
 * Reads single attributes of an accessibility element as a text, a list or another element.
 */
#include "input/insertion/AccessibilityReads.h"

namespace cantomelle {

std::optional<QString> stringAttribute(AccessibilityElement& element, AccessibilityAttribute attribute)
{
    return element.attribute(attribute).text();
}

QStringList stringListAttribute(AccessibilityElement& element, AccessibilityAttribute attribute)
{
    // Kept in a local, so what the pointer refers to lives until the list is copied.
    const AccessibilityRead read = element.attribute(attribute);
    const QStringList* list = read.as<QStringList>();
    return list ? *list : QStringList{};
}

ElementRef elementAttribute(AccessibilityElement& element, AccessibilityAttribute attribute)
{
    return element.attribute(attribute).element();
}

} // namespace cantomelle
