#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace cantomelle {

// The one table of symbols: each view names a symbol as the pages do ("mic.fill",
// "gearshape"), and the table gives the freedesktop icon drawn for it, from the desktop's
// theme or, where the theme lacks it, Adwaita's symbolic icons. Main thread only.
namespace Symbols {

// The freedesktop icon name of `symbol`; an unknown symbol is taken as an icon name.
QString themeName(const QString& symbol);
// Every symbol of the table.
QStringList known();
// `symbol` at `size` × `size`, tinted `color`; an empty pixmap when no theme has it.
QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);
// `symbol` tinted `color` in its normal and disabled modes, for buttons and labels.
QIcon icon(const QString& symbol, int size, const QColor& color);

} // namespace Symbols

} // namespace cantomelle
