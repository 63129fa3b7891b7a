/*
 * Paints the same symbol in both states; setCollapsed changes only the text, tooltip and
 * accessible name, and the text itself is not drawn.
 */
#include "app/workspace/SidebarToggle.h"

#include "app/workspace/WorkspaceRules.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace cantomelle {

namespace {

constexpr int symbolSize = 14;

} // namespace

SidebarToggle::SidebarToggle(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebar-toggle"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    // Gives the button a name from the start, before its owner passes the real state.
    setCollapsed(false);
}

void SidebarToggle::setCollapsed(bool collapsed)
{
    const QString text = WorkspaceRules::toggleText(collapsed);
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
}

void SidebarToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap symbol
        = Symbols::pixmap(QStringLiteral("sidebar.left"), symbolSize, studioSecondaryText(), devicePixelRatioF());
    // Centres the symbol: (28 - 14) / 2 leaves 7 pixels on each side.
    painter.drawPixmap((width() - symbolSize) / 2, (height() - symbolSize) / 2, symbol);
}

} // namespace cantomelle
