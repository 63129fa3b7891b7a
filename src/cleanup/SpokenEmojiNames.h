#pragma once

#include <QHash>
#include <QString>

namespace cantomelle::SpokenEmoji {

// The built-in spoken names, already normalised, and their glyphs: looked up before the catalog.
const QHash<QString, QString>& builtInGlyphs();

} // namespace cantomelle::SpokenEmoji
