/*
 * Paints a navigation row from four flags and reports a choice without acting on it. setLook
 * supplies the folded, active and badge flags, while the enter and leave events keep the hover
 * flag. The checked state mirrors m_active: a user's toggle is put back and announced as chosen,
 * and the highlight moves only when setLook is called with the new state.
 */
#include "app/workspace/SidebarRow.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

constexpr int padding = 10;
constexpr int spacing = 11;
constexpr int dot = 7;

const QColor& attention()
{
    static const QColor orange(255, 149, 0);
    return orange;
}

void paintDot(QPainter& painter, QPointF centre)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(attention());
    painter.drawEllipse(centre, dot / 2.0, dot / 2.0);
}

} // namespace

SidebarRow::SidebarRow(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(title);
    setFont(StudioFont::sized(13, QFont::Medium));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    // Also makes the button checkable, without which toggled would not fire.
    setLook(false, false, false);
    // Checked tells a screen reader which page is current, so its only action is a toggle,
    // which never emits clicked: any change of the checked state chooses the row instead.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // Changes made by setLook and by the reset below arrive here too, already equal to
        // m_active, and stop. A click on an inactive row arrives as true against false, is undone
        // and emits chosen once.
        if (checked == m_active)
            return;
        setChecked(m_active);
        Q_EMIT chosen();
    });
}

void SidebarRow::setLook(bool folded, bool active, bool badge)
{
    m_folded = folded;
    // Must precede setChecked, whose toggled signal is compared with m_active; the other way
    // round, a refresh would count as a choice.
    m_active = active;
    m_badge = badge;
    setToolTip(badge ? text() + QStringLiteral(" · needs attention") : text());
    setAccessibleDescription(badge ? QStringLiteral("Needs attention") : QString());
    setCheckable(true);
    setChecked(active);
    update();
}

QSize SidebarRow::sizeHint() const
{
    if (m_folded)
        return { iconFrame, height };
    const int title = QFontMetrics(font()).horizontalAdvance(text());
    // A 60-pixel title gives 20 + 20 + 11 + 60 = 111 pixels, and a badge adds 11 + 7.
    return { 2 * padding + iconFrame + spacing + title + (m_badge ? spacing + dot : 0), height };
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it sharp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    if (m_active) {
        painter.fillPath(shape, studioFieldBackground());
        painter.setPen(QPen(studioHairline(), 1.0));
        painter.drawPath(shape);
    } else if (m_hovering) {
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.05f));
    }

    const int iconX = m_folded ? (width() - iconFrame) / 2 : padding;
    const QRect frame(iconX, (height - iconFrame) / 2, iconFrame, iconFrame);
    const QColor ink = m_active ? studioAccent() : studioSecondaryText();
    const QPixmap symbol = Symbols::pixmap(m_icon, iconSize, ink, devicePixelRatioF());
    // QRect::center rounds down for an even size, hence the extra pixel: a frame from 10 to 29 has
    // centre 19, and 19 - 7 + 1 = 13 leaves 3 pixels on each side.
    painter.drawPixmap(frame.center() - QPoint(iconSize / 2, iconSize / 2) + QPoint(1, 1), symbol);
    if (m_folded) {
        if (m_badge)
            paintDot(painter, QPointF(frame.right() + 3, frame.top() - 2 + dot / 2.0));
        return;
    }
    painter.setFont(font());
    painter.setPen(m_active ? QColor(Qt::white) : studioSecondaryText());
    // QRect::right is the last pixel inside, hence the + 1: a frame from 10 to 29 puts the title
    // at 41.
    const int titleX = frame.right() + 1 + spacing;
    const QFontMetrics metrics(font());
    const QString title = metrics.elidedText(text(), Qt::ElideRight, width() - titleX - padding);
    painter.drawText(QRect(titleX, 0, width() - titleX, height), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_badge)
        paintDot(painter, QPointF(titleX + metrics.horizontalAdvance(title) + spacing + dot / 2.0, height / 2.0));
}

void SidebarRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace cantomelle
