/*
 * Draws a level bar of fixed size and asks for a repaint only when the stored level changes.
 */
#include "notecapture/views/NoteLevelBar.h"

#include "ui/StudioColors.h"

#include <QPainter>

#include <algorithm>

namespace cantomelle {

NoteLevelBar::NoteLevelBar(QWidget* parent) : QWidget(parent)
{
    setFixedSize(barSize);
}

void NoteLevelBar::setLevel(float level)
{
    const float clamped = std::clamp(level, 0.0f, 1.0f);
    // Comparing after the clamp means that 1.2 followed by 1.5 counts as no change, since both
    // become 1.
    if (clamped == m_level)
        return;
    m_level = clamped;
    update();
}

void NoteLevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    QColor track = studioAccent();
    track.setAlphaF(0.16f);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (m_level <= 0)
        return;
    painter.setBrush(studioAccent());
    const QRectF filled(0, 0, width() * double(m_level), height());
    // In a right-to-left layout the fill moves to the right edge: at level 0.5 it is 26 wide and
    // shifts by 52 - 26 = 26.
    painter.drawRoundedRect(layoutDirection() == Qt::RightToLeft ? filled.translated(width() - filled.width(), 0) : filled,
                            radius, radius);
}

} // namespace cantomelle
