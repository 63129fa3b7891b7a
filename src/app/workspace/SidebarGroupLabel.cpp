/*
 * Shows capital text or a bar, as m_folded says. setFolded stores the flag first, because the
 * accessible name, the fixed height and the next paint are all derived from it.
 */
#include "app/workspace/SidebarGroupLabel.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QPainter>

namespace cantomelle {

namespace {

constexpr int top = 14;
constexpr int bottom = 6;
constexpr int padding = 10;

QFont labelFont()
{
    QFont font = StudioFont::sized(StudioFont::caption, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

} // namespace

SidebarGroupLabel::SidebarGroupLabel(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setFont(labelFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Follows setFont because the height set here is measured from the font.
    setFolded(false);
}

void SidebarGroupLabel::setFolded(bool folded)
{
    m_folded = folded;
    setAccessibleName(folded ? QString() : shownText());
    setFixedHeight(sizeHint().height());
    update();
}

QString SidebarGroupLabel::shownText() const
{
    return m_folded ? QString() : m_title.toUpper();
}

QSize SidebarGroupLabel::sizeHint() const
{
    const int content = m_folded ? 1 : QFontMetrics(font()).height();
    // Folded, the height is 14 + 1 + 6 = 21 pixels; unfolded with a 15-pixel font it is 35.
    return { 20, top + content + bottom };
}

void SidebarGroupLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_folded) {
        // Centres the 20-pixel bar: in a label 56 pixels wide it starts at x 18.
        painter.fillRect(QRect((width() - 20) / 2, top, 20, 1), studioHairline());
        return;
    }
    QColor ink = studioSecondaryText();
    ink.setAlphaF(0.75f);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect().adjusted(padding, top, -padding, -bottom), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace cantomelle
