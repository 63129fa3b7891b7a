#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace cantomelle {

// Keeps each window the program opens within the available geometry of its screen: a window
// that would not fit is made smaller (a size the design gives is kept wherever it fits, and the
// window's content scrolls below it), and one that stands partly off the screen is moved onto
// it. Menus, tooltips and the frameless floating panels place themselves. Installed once on
// the application; main thread only.
class ScreenFit final : public QObject {
    Q_OBJECT

public:
    // The window manager's frame around a window whose frame is not known yet.
    static constexpr QSize frameAllowance { 16, 48 };

    explicit ScreenFit(QObject* parent = nullptr);

    // Fits `window` within `available` now.
    static void fit(QWidget* window, const QRect& available);
    // The available geometry of the screen `window` is on, else of the primary screen; empty
    // without a screen.
    static QRect availableFor(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace cantomelle
