#pragma once

#include <QColor>

namespace cantomelle {

// The red of a line that says something does not work, and the orange of a warning sign.
inline QColor settingsProblemRed()
{
    return QColor(255, 69, 58);
}

inline QColor settingsWarningOrange()
{
    return QColor(255, 159, 10);
}

} // namespace cantomelle
