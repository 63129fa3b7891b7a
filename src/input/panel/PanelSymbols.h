#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace cantomelle {

// The capsule's symbols, named as the panel names them, drawn from the desktop's icon theme
// (Adwaita's symbolic icons when the theme lacks them) and tinted in one colour. Until the
// workspace's shared symbol table exists, the panel keeps its own few.
namespace PanelSymbols {

// A pixmap of `pointSize` tinted `color`; an empty pixmap when the theme has no such icon.
QPixmap symbol(const QString& name, int pointSize, const QColor& color, qreal devicePixelRatio = 1.0);
// The freedesktop icon name the panel uses for `name`.
QString themeName(const QString& name);

} // namespace PanelSymbols

} // namespace cantomelle
