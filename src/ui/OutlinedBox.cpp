/*
 * Strokes a rounded outline and fills nothing, so what lies behind the box shows through; the
 * short constructor forwards to the long one.
 */
#include "ui/OutlinedBox.h"

#include "ui/StudioColors.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

OutlinedBox::OutlinedBox(int cornerRadius, QWidget* parent)
    : OutlinedBox(cornerRadius, QPalette::WindowText, studioHairlineOpacity, parent)
{
}

OutlinedBox::OutlinedBox(int cornerRadius, QPalette::ColorRole role, double opacity, QWidget* parent)
    : QWidget(parent), m_cornerRadius(cornerRadius), m_role(role), m_opacity(opacity)
{
}

QColor OutlinedBox::outline() const
{
    QColor color = palette().color(m_role);
    // Scales the role's own alpha rather than replacing it: a colour at 0.5 with opacity 0.14 is
    // drawn at 0.07.
    color.setAlphaF(float(color.alphaF() * m_opacity));
    return color;
}

void OutlinedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outlinePath;
    // The pen straddles its path, so half a pixel of inset keeps the stroke inside: at width 100
    // the path runs from 0.5 to 99.5.
    outlinePath.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.setPen(QPen(outline(), 1.0));
    painter.drawPath(outlinePath);
}

} // namespace cantomelle
