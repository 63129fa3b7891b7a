#pragma once

#include <QColor>
#include <QPalette>

namespace cantomelle {

// The four colours every workspace page shares (the sidebar's accent, secondary ink,
// selection fill and hairline are the same four), and the window's dark palette over them.
QColor studioRGB(double red, double green, double blue);
const QColor& studioAccent();
const QColor& studioSecondaryText();
const QColor& studioFieldBackground();
// White at 14 %: the 1-pixel outline of cards, rows and dividers on the dark palette.
const QColor& studioHairline();
inline constexpr double studioHairlineOpacity = 0.14;
// The hairline of `palette`: its text colour at 14 %, so that it shows on a light one too.
QColor studioHairline(const QPalette& palette);

// Black windows with white text, the accent as highlight and link colour.
QPalette studioDarkPalette();
// White windows with near-black ink, the light scheme's deeper blue as highlight and link colour.
QPalette studioLightPalette();

} // namespace cantomelle
