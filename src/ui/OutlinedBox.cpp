#include "ui/OutlinedBox.h"

#include "ui/StudioColors.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

OutlinedBox::OutlinedBox(int cornerRadius, QWidget* parent) : QWidget(parent), m_cornerRadius(cornerRadius) { }

void OutlinedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.setPen(QPen(studioHairline(), 1.0));
    painter.drawPath(outline);
}

} // namespace cantomelle
