/*
 * Lays its visible widgets out in one box layout whose direction flips between a row and a column.
 * Adding a widget and resizing both end in arrange(), which measures size hints against the width
 * and sets direction and gap together. The layout's direction is the only record of the current
 * mode, and sideBySide() reads it back.
 */
#include "sync/ui/SyncButtonRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <algorithm>

namespace cantomelle {

SyncButtonRow::SyncButtonRow(int spacing, int stackedSpacing, QWidget* parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_spacing(spacing),
      m_stackedSpacing(stackedSpacing)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SyncButtonRow::addWidget(QWidget* widget)
{
    m_layout->addWidget(widget, 0, Qt::AlignLeft);
    arrange(width());
}

bool SyncButtonRow::sideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

QSize SyncButtonRow::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (const QWidget* widget = m_layout->itemAt(i)->widget(); widget && !widget->isHidden())
            widest = std::max(widest, widget->sizeHint().width());
    }
    return { widest, m_layout->minimumSize().height() };
}

void SyncButtonRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void SyncButtonRow::arrange(int width)
{
    int needed = 0;
    int shown = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        const QWidget* widget = m_layout->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        needed += widget->sizeHint().width();
        ++shown;
    }
    // m_spacing counts even while stacked, since the question is whether a row would fit: widths
    // 100, 80 and 60 with a gap of 16 need 240 + 32 = 272, so 271 stacks.
    needed += std::max(0, shown - 1) * m_spacing;
    const bool fits = needed <= width;
    m_layout->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(fits ? m_spacing : m_stackedSpacing);
}

} // namespace cantomelle
