/*
 * Puts the panel to the right of the settings window when it fits, else to the left, then keeps it
 * inside the usable area of the screen holding the window's centre.
 */
#include "setup/SetupHelperPlacement.h"

#include <algorithm>

namespace cantomelle {

namespace {

constexpr double kCornerMargin = 24;
constexpr double kWindowGap = 16;
constexpr double kEdgeMargin = 8;

} // namespace

std::optional<QPointF> setupHelperOrigin(
    QSizeF size, const std::vector<SetupHelperScreen>& screens, std::optional<QRectF> settingsWindow)
{
    if (screens.empty())
        return std::nullopt;
    const double w = size.width();
    const double h = size.height();
    QRectF visible = screens.front().visible;
    if (!settingsWindow)
        return QPointF(visible.right() - w - kCornerMargin, visible.top() + kCornerMargin);

    const QRectF window = *settingsWindow;
    const auto holder = std::find_if(
        screens.begin(), screens.end(), [&](const SetupHelperScreen& screen) { return screen.frame.contains(window.center()); });
    if (holder != screens.end())
        visible = holder->visible;
    double x = window.right() + kWindowGap;
    if (visible.right() < x + w)
        x = window.left() - w - kWindowGap;
    double top = window.center().y() - h / 2;
    // With the window from 200 to 1000, a panel 300 wide and an area from 0 to 1280, 1316
    // overflows, left gives -116, and this yields 8.
    x = std::max(x, visible.left() + kEdgeMargin);
    // The outer max makes the top edge win for a panel taller than the area.
    top = std::max(std::min(top, visible.bottom() - kEdgeMargin - h), visible.top());
    return QPointF(x, top);
}

} // namespace cantomelle
