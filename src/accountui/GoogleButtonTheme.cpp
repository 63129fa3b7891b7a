/*
 * Picks the button's three colours for a dark or light palette and unpacks a 24-bit value into an
 * opaque QColor.
 */
#include "accountui/GoogleButtonTheme.h"

namespace cantomelle {

GoogleButtonTheme::Look GoogleButtonTheme::look(bool dark)
{
    if (dark)
        return { 0x131314, 0x8E918F, 0xE3E3E3 };
    return { 0xFFFFFF, 0x747775, 0x1F1F1F };
}

QColor GoogleButtonTheme::color(quint32 rgb)
{
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace cantomelle
