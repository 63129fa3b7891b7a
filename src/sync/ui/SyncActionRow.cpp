/*
 * Places buttons in one line while they fit and stacks them when they do not. Each resize compares
 * the summed width hints with the new width and flips the layout's direction.
 */
#include "sync/ui/SyncActionRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace cantomelle {

SyncActionRow::SyncActionRow(std::initializer_list<QWidget*> buttons, int spacing, QWidget* parent)
    : QWidget(parent), m_buttons(buttons)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->setAlignment(Qt::AlignLeft);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    for (QWidget* button : m_buttons)
        m_layout->addWidget(button, 0, Qt::AlignLeft);
}

bool SyncActionRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

// Asks only for the widest single button, so that a parent can make the row narrow enough to
// stack.
QSize SyncActionRow::minimumSizeHint() const
{
    int widest = 0;
    for (const QWidget* button : m_buttons)
        widest = std::max(widest, button->sizeHint().width());
    return { widest, m_layout->minimumSize().height() };
}

int SyncActionRow::sideBySideWidth() const
{
    // Three buttons of 80, 100 and 60 with spacing 12 need 2 * 12 + 240 = 264. Without buttons the
    // gap count stays at zero.
    int total = m_layout->spacing() * std::max(0, int(m_buttons.size()) - 1);
    for (const QWidget* button : m_buttons)
        total += button->sizeHint().width();
    return total;
}

void SyncActionRow::resizeEvent(QResizeEvent* event)
{
    const auto direction
        = sideBySideWidth() <= event->size().width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != m_layout->direction())
        m_layout->setDirection(direction);
    QWidget::resizeEvent(event);
}

} // namespace cantomelle
