#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace cantomelle {

// One screen in the desktop's top-left coordinates: its whole area and the part windows may use.
struct SetupHelperScreen {
    QRectF frame;
    QRectF visible;
};

// Where the setup helper's panel of `size` goes: beside `settingsWindow` (the window it explains,
// in the same coordinates) or, without one, in the top-right corner of the main screen's
// usable area. Nothing when there are no screens. `screens` starts with the main screen.
std::optional<QPointF> setupHelperOrigin(
    QSizeF size, const std::vector<SetupHelperScreen>& screens, std::optional<QRectF> settingsWindow);

} // namespace cantomelle
