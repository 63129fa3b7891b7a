/*
 * Defines the shared colours and builds the dark and light palettes from them. The fixed colours
 * are created on first use and returned by reference, so they stay valid for the rest of the run.
 * Both palettes fill the same roles in all three colour groups, and other widgets here, such as
 * the outlined box and the segmented picker, take their colours from those roles.
 */
#include "ui/StudioColors.h"

namespace cantomelle {

QColor studioRGB(double red, double green, double blue)
{
    // Channels run from 0 to 1: 0.49, 0.73, 0.96 is about 125, 186, 245 in 8-bit terms.
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

const QColor& studioAccent()
{
    static const QColor color = studioRGB(0.49, 0.73, 0.96);
    return color;
}

const QColor& studioSecondaryText()
{
    static const QColor color = studioRGB(0.61, 0.64, 0.68);
    return color;
}

const QColor& studioFieldBackground()
{
    static const QColor color = studioRGB(0.055, 0.065, 0.08);
    return color;
}

const QColor& studioHairline()
{
    // An alpha of 0.14 is about 36 of 255, so the line takes its final shade from what is under
    // it.
    static const QColor color = QColor::fromRgbF(1.0f, 1.0f, 1.0f, float(studioHairlineOpacity));
    return color;
}

QColor studioHairline(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    // Multiplies the text colour's alpha, so text that is already translucent gives a fainter
    // hairline.
    color.setAlphaF(float(color.alphaF() * studioHairlineOpacity));
    return color;
}

QPalette studioDarkPalette()
{
    QPalette palette;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // Setting a colour for one group leaves the others alone, so a role added here must go inside
    // the loop to hold for inactive windows and disabled widgets too.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Window, black);
        palette.setColor(group, QPalette::Base, studioFieldBackground());
        palette.setColor(group, QPalette::AlternateBase, studioFieldBackground().lighter(130));
        // lighter(160) multiplies the HSV value by 1.6: the brightest channel goes from 0.08 to
        // 0.128, which sets buttons apart from fields while staying dark.
        palette.setColor(group, QPalette::Button, studioFieldBackground().lighter(160));
        palette.setColor(group, QPalette::Highlight, studioAccent());
        // Black, because the accent is a light blue on which white would be hard to read.
        palette.setColor(group, QPalette::HighlightedText, black);
        palette.setColor(group, QPalette::Link, studioAccent());
        palette.setColor(group, QPalette::ToolTipBase, studioFieldBackground());
        palette.setColor(group, QPalette::ToolTipText, white);
        palette.setColor(group, QPalette::PlaceholderText, studioSecondaryText());
        // Translucent, so code that draws with Mid must keep its alpha; written as a plain RGB
        // name it would turn solid white.
        palette.setColor(group, QPalette::Mid, studioHairline());
        // Disabled text is dimmed through the palette alone, so widgets that draw with these roles
        // need no case of their own.
        const QColor text = group == QPalette::Disabled ? studioSecondaryText() : white;
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}

QPalette studioLightPalette()
{
    QPalette palette;
    const QColor white(Qt::white);
    const QColor ink(22, 22, 22);
    const QColor surface(247, 247, 245);
    const QColor blue(24, 91, 180);
    // The ink at 60 % over white, opaque: still 4.5:1 on the window.
    const QColor secondary(115, 115, 115);
    QColor border(Qt::black);
    // Black at 12 %, the counterpart of the white hairline in the dark palette.
    border.setAlphaF(0.12f);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::Base, surface);
        // darker(104) and darker(106) divide the HSV value by 1.04 and 1.06, taking 247 to about
        // 237 and 233: small steps that keep rows and buttons just distinct from the surface.
        palette.setColor(group, QPalette::AlternateBase, surface.darker(104));
        palette.setColor(group, QPalette::Button, surface.darker(106));
        // Its contrast with the button colour above is about 5.4, over the segmented picker's
        // minimum of 3.0, so the picker uses this blue unchanged.
        palette.setColor(group, QPalette::Highlight, blue);
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::Link, blue);
        palette.setColor(group, QPalette::ToolTipBase, surface);
        palette.setColor(group, QPalette::ToolTipText, ink);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Mid, border);
        // Disabled text shares the placeholder's grey, as it does in the dark palette.
        const QColor text = group == QPalette::Disabled ? secondary : ink;
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}

} // namespace cantomelle
