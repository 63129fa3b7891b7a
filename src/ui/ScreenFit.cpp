/*
 * Watches show events and adjusts each ordinary top-level window just before it handles its own.
 * The filter picks the screen area through availableFor and passes it to fit, which first shrinks
 * the window and then, if it was explicitly placed, moves it inside.
 */
#include "ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace cantomelle {

namespace {

bool placesItself(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return true;
    default:
        break;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    return flags.testFlag(Qt::FramelessWindowHint) || flags.testFlag(Qt::X11BypassWindowManagerHint);
}

} // namespace

ScreenFit::ScreenFit(QObject* parent) : QObject(parent)
{
}

void ScreenFit::fit(QWidget* window, const QRect& available)
{
    // Without a screen the rectangle is empty, and the window is left as it is.
    if (!available.isValid())
        return;
    // Before the window manager has framed the window the two sizes are equal and the difference
    // is zero, so the allowance stands in. A difference that is zero in just one direction counts
    // as empty too.
    const QSize known = window->frameGeometry().size() - window->size();
    const QSize frame = known.isEmpty() ? frameAllowance : known;
    // An area of 1920 by 1040 less 16 by 48 leaves 1904 by 992, so a window of 2000 by 900 becomes
    // 1904 by 900. The floor of 1 keeps the size positive on a tiny area.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = window->size().boundedTo(room);
    if (size != window->size()) {
        // The minimum has to come down first, because resize() does not go below it.
        window->setMinimumSize(window->minimumSize().boundedTo(size));
        window->resize(size);
    }
    // A window nobody placed is left to the window manager, which places one that fits.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = size + frame;
    // QRect::right() is left + width - 1, hence the + 1: on an area 1920 wide starting at 0, an
    // outer width of 800 allows x up to 1120. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp does not permit; a window too large then sits at the
    // left edge.
    const int x
        = std::clamp(window->x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width()));
    const int y
        = std::clamp(window->y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != window->pos())
        window->move(x, y);
}

QRect ScreenFit::availableFor(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous shows come from the window system, such as a restore after minimising, and leave
    // the window where it was. The widget type test is what makes the cast below valid.
    if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !placesItself(window))
            fit(window, availableFor(window));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cantomelle
