/*
 * Builds a page font by copying the application font and setting its pixel size and weight.
 */
#include "ui/StudioFont.h"

#include <QGuiApplication>

namespace cantomelle::StudioFont {

QFont sized(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace cantomelle::StudioFont
