/*
 * Supplies the colour sets and fonts that the setup's views draw with. forPalette() chooses
 * between dark() and light(), while the secondary and tertiary tones are worked out from a set's
 * ink whenever they are asked for. Green and orange do not depend on the set.
 */
#include "setup/views/GuidedSetupTheme.h"

#include "ui/StudioFont.h"

#include <QPalette>

namespace cantomelle {

namespace {

QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QColor rgb255(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

} // namespace

GuidedSetupTheme GuidedSetupTheme::dark()
{
    // The values fill the struct by position, in the order canvas, surface, border, ink, accent,
    // primaryAction, strip; since all are colours, a swapped pair would still compile.
    return { Qt::black, rgb255(17, 17, 19), rgb(1, 1, 1, 0.14), rgb(0.98, 0.98, 0.98), rgb(0.49, 0.73, 0.96),
        rgb255(43, 115, 200), Qt::black };
}

GuidedSetupTheme GuidedSetupTheme::light()
{
    return { Qt::white, rgb255(247, 247, 245), rgb(0, 0, 0, 0.12), rgb255(22, 22, 22), rgb255(24, 91, 180),
        rgb255(24, 91, 180), Qt::black };
}

GuidedSetupTheme GuidedSetupTheme::fallback(const QPalette& palette)
{
    const QColor blue = rgb255(0, 122, 255);
    return { Qt::white, rgb(0.5, 0.5, 0.5, 0.08), rgb(0.5, 0.5, 0.5, 0.3), palette.color(QPalette::WindowText), blue,
        blue, Qt::black };
}

GuidedSetupTheme GuidedSetupTheme::forPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255: a window of (43, 43, 43) has 43 and gets the dark set, while
    // exactly 128 gets the light one.
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

QColor GuidedSetupTheme::secondary() const
{
    QColor color = ink;
    color.setAlphaF(0.6f);
    return color;
}

QColor GuidedSetupTheme::tertiary() const
{
    QColor color = ink;
    color.setAlphaF(0.35f);
    return color;
}

QColor GuidedSetupTheme::green()
{
    return rgb255(52, 199, 89);
}

QColor GuidedSetupTheme::orange()
{
    return rgb255(255, 149, 0);
}

namespace GuidedFont {

QFont sized(int pixelSize, QFont::Weight weight, bool italic)
{
    QFont font = StudioFont::sized(pixelSize, weight);
    font.setItalic(italic);
    return font;
}

QFont title()
{
    QFont font = sized(largeTitle, QFont::Bold);
    // Families are tried in this order; font.family() is read before the list replaces it, which
    // keeps the normal face as the last resort.
    font.setFamilies({ QStringLiteral("Nunito"), QStringLiteral("Quicksand"), font.family() });
    return font;
}

} // namespace GuidedFont

} // namespace cantomelle
