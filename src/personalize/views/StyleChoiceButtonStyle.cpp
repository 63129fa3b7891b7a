/*
 * Derives a choice button's colours, border and opacity from its selected and focused flags, and
 * paints the frame with them.
 */
#include "personalize/views/StyleChoiceButtonStyle.h"

#include "ui/StudioColors.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

QColor StyleChoiceButtonStyle::labelColor() const
{
    return selected ? accent : QColor(Qt::white);
}

QColor StyleChoiceButtonStyle::borderColor() const
{
    // Focus alone also brings the accent, so an unselected button with focus differs from a
    // selected one by its white label and thicker border.
    return selected || focused ? accent : studioRGB(0.16, 0.16, 0.18);
}

qreal StyleChoiceButtonStyle::borderWidth() const
{
    return focused ? 2 : 1;
}

qreal StyleChoiceButtonStyle::opacity(bool pressed)
{
    return pressed ? 0.65 : 1.0;
}

void StyleChoiceButtonStyle::paintFrame(QPainter& painter, const QRectF& bounds, bool pressed) const
{
    painter.setOpacity(opacity(pressed));
    // A pen is centred on its path, so half its width would fall outside the bounds. A focused
    // border of 2 is inset by 1 and ends exactly at the edge.
    const qreal inset = borderWidth() / 2;
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.fillPath(shape, Qt::black);
    painter.setPen(QPen(borderColor(), borderWidth()));
    painter.drawPath(shape);
}

} // namespace cantomelle
