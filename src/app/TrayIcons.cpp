/*
 * Paints the tray icons and the brand mark in code from one shape, five rounded bars inside a
 * circle. The two icon functions go through make, which calls draw once for each pixel size, while
 * brandMark calls draw directly with its own colour and pixel ratio.
 */
#include "app/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace cantomelle::TrayIcons {

namespace {

// Mid grey reads on the light and the dark panels alike.
const QColor ink(0x8a, 0x8a, 0x8a);
// Bar heights of the waveform, as fractions of the circle's diameter.
constexpr std::array<double, 5> bars { 0.18, 0.38, 0.56, 0.38, 0.18 };

QPainterPath waveform(const QRectF& circle)
{
    QPainterPath path;
    const double step = circle.width() * 0.13;
    const double barWidth = step * 0.62;
    // Centres the row of bars on the circle: at a width of 100 the step is 13 and left is 50 - 26
    // = 24, so the bar centres fall at 24, 37, 50, 63 and 76.
    const double left = circle.center().x() - step * (bars.size() - 1) / 2.0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double height = circle.height() * bars[i];
        const QRectF bar(left + step * double(i) - barWidth / 2.0, circle.center().y() - height / 2.0, barWidth, height);
        path.addRoundedRect(bar, barWidth / 2.0, barWidth / 2.0);
    }
    return path;
}

QPixmap draw(int size, bool filled, const QColor& colour = ink)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = std::max(1.0, size / 14.0);
    // A pen straddles the line it follows, so the circle is inset by a whole stroke to keep the
    // ring's outer half inside the pixmap.
    const QRectF circle = QRectF(0, 0, size, size).adjusted(stroke, stroke, -stroke, -stroke);
    if (filled) {
        QPainterPath disc;
        // Grown by half a stroke, the disc reaches the outer edge of the outlined ring, so both
        // icons look equally large.
        disc.addEllipse(circle.adjusted(-stroke / 2, -stroke / 2, stroke / 2, stroke / 2));
        // The bars are cut out of the disc, not painted over it, so the panel behind shows through
        // them.
        painter.fillPath(disc.subtracted(waveform(circle)), colour);
    } else {
        painter.setPen(QPen(colour, stroke));
        painter.drawEllipse(circle);
        painter.fillPath(waveform(circle), colour);
    }
    return pixmap;
}

QIcon make(bool filled)
{
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48, 64, 128 })
        icon.addPixmap(draw(size, filled));
    return icon;
}

} // namespace

QIcon idle()
{
    return make(false);
}

QIcon recording()
{
    return make(true);
}

QPixmap brandMark(int size, const QColor& colour, qreal devicePixelRatio)
{
    QPixmap pixmap = draw(qRound(size * devicePixelRatio), true, colour);
    // Set after drawing, which works in device pixels: size 20 at ratio 1.5 is drawn 30 pixels
    // wide and then shown as 20 logical ones.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace cantomelle::TrayIcons
