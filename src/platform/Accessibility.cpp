/*
 * Typed shortcuts over an attribute read, giving nothing when it failed, holds another type or
 * holds a null element.
 */
#include "platform/Accessibility.h"

namespace cantomelle {

std::optional<QString> AccessibilityRead::text() const
{
    const QString* t = as<QString>();
    return t ? std::optional<QString>(*t) : std::nullopt;
}

ElementRef AccessibilityRead::element() const
{
    const ElementRef* e = as<ElementRef>();
    return e && *e ? *e : nullptr;
}

} // namespace cantomelle
