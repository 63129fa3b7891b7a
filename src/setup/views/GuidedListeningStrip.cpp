/*
 * Paints one frame of the strip purely from its arguments; time, theme and mark come from the
 * caller and nothing is kept between calls. The label is measured first and placed at the right,
 * and the level bars fill what is left of it.
 */
#include "setup/views/GuidedListeningStrip.h"

#include "setup/PlacesDemo.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle::GuidedListeningStrip {

QPixmap mark(bool listening, qreal devicePixelRatio)
{
    // The pixmap fits one listening state and one pixel ratio, so a caller that keeps marks needs
    // one for each state.
    return Symbols::pixmap(
        listening ? QStringLiteral("stop.fill") : QStringLiteral("checkmark"), symbolSize, Qt::white, devicePixelRatio);
}

void paint(QPainter& painter, const QRectF& rect, bool listening, double time, const GuidedSetupTheme& theme,
    const QPixmap& mark)
{
    QPainterPath capsule;
    // A radius of half the height gives fully round ends: 20 for a strip 40 high.
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(capsule, theme.strip);

    const QString label = listening ? QStringLiteral("Stop") : QStringLiteral("Done");
    const QFont font = GuidedFont::sized(GuidedFont::caption, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // The width covers the symbol, a gap of 4 and the text. "Stop" and "Done" can differ in width,
    // so the space for the bars is worked out anew in each call.
    const double labelWidth = symbolSize + 4 + metrics.horizontalAdvance(label);
    const QRectF inner = rect.adjusted(14, 0, -14, 0);
    const double labelLeft = inner.right() - labelWidth;

    const double barsWidth = labelLeft - 12 - inner.left();
    constexpr double barWidth = 3;
    constexpr double barSpacing = 3;
    // The gradient spans 24 points around the strip's centre, not each bar, so a short bar shows
    // only its middle colours.
    QLinearGradient gradient(0, rect.center().y() - 12, 0, rect.center().y() + 12);
    gradient.setColorAt(0, QColor::fromRgbF(0.62f, 0.82f, 1.0f));
    gradient.setColorAt(1, QColor::fromRgbF(0.16f, 0.45f, 0.85f));
    for (int i = 0; i < PlacesDemo::barCount; ++i) {
        const double x = inner.left() + i * (barWidth + barSpacing);
        // Only whole bars are drawn. With `barsWidth` 100, bar 16 spans 96 to 99 and fits; bar 17
        // would end at 105 and stops the loop. A strip too narrow for its label draws no bars.
        if (x + barWidth > inner.left() + barsWidth)
            break;
        const double h = PlacesDemo::barHeight(i, time, listening);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, rect.center().y() - h / 2, barWidth, h), barWidth / 2, barWidth / 2);
        painter.fillPath(bar, gradient);
    }

    painter.drawPixmap(QPointF(labelLeft, rect.center().y() - symbolSize / 2.0), mark);
    // The white pen and the font stay set on the painter, so the caller has to choose its own
    // before drawing more text.
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRectF(labelLeft + symbolSize + 4, rect.top(), labelWidth, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace cantomelle::GuidedListeningStrip
