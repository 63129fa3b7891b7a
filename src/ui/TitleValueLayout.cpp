/*
 * Places two widgets side by side or stacked, depending on the width on offer. One test,
 * fitsSideBySide, decides for both heightForWidth and setGeometry, so the height a parent layout
 * reserves belongs to the arrangement that is then applied. Either item can be taken out later, so
 * the methods check for a missing one.
 */
#include "ui/TitleValueLayout.h"

#include <QWidget>

#include <algorithm>

namespace cantomelle {

// Both widgets must exist. The layout owns the two items wrapped around them, while the widgets
// belong to their parent widget.
TitleValueLayout::TitleValueLayout(QWidget* title, QWidget* value, QWidget* parent)
    : QLayout(parent), m_title(new QWidgetItem(title)), m_value(new QWidgetItem(value))
{
    setContentsMargins(0, 0, 0, 0);
    addChildWidget(title);
    addChildWidget(value);
}

TitleValueLayout::~TitleValueLayout() = default;

// The caller hands over ownership, so an item that gets no place has to be deleted here or it
// would leak.
void TitleValueLayout::addItem(QLayoutItem* item)
{
    // The two places are fixed at construction.
    delete item;
}

int TitleValueLayout::count() const
{
    return int(bool(m_title)) + int(bool(m_value));
}

// Indices stay contiguous, as QLayout expects: once the title is gone, the value moves from index
// 1 to index 0.
QLayoutItem* TitleValueLayout::itemAt(int index) const
{
    if (index == 0)
        return m_title ? m_title.get() : m_value.get();
    if (index == 1 && m_title)
        return m_value.get();
    return nullptr;
}

QLayoutItem* TitleValueLayout::takeAt(int index)
{
    // Releasing passes ownership to the caller. Taking index 0 repeatedly yields the title, then
    // the value, then null.
    if (index == 0 && m_title)
        return m_title.release();
    if ((index == 0 && !m_title) || (index == 1 && m_title))
        return m_value.release();
    return nullptr;
}

// Uses the preferred widths. A title of 100 and a value of 80 need 100 + 20 + 80 = 200 without
// margins, so they fit at 200 and stack at 199.
bool TitleValueLayout::fitsSideBySide(int width) const
{
    const int title = m_title ? m_title->sizeHint().width() : 0;
    const int value = m_value ? m_value->sizeHint().width() : 0;
    const QMargins margins = contentsMargins();
    return title + gap + value <= width - margins.left() - margins.right();
}

// Wrapped text grows taller as it gets narrower, so such an item is asked for its height at this
// width.
int TitleValueLayout::itemHeight(const QLayoutItem& item, int width) const
{
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

QSize TitleValueLayout::sizeHint() const
{
    const QSize title = m_title ? m_title->sizeHint() : QSize();
    const QSize value = m_value ? m_value->sizeHint() : QSize();
    const QMargins margins = contentsMargins();
    return QSize(title.width() + gap + value.width() + margins.left() + margins.right(),
        std::max(title.height(), value.height()) + margins.top() + margins.bottom());
}

// The width is that of the wider item, not the sum, because the two can be stacked. This lets a
// parent shrink the layout below its one-line width.
QSize TitleValueLayout::minimumSize() const
{
    const QSize title = m_title ? m_title->minimumSize() : QSize();
    const QSize value = m_value ? m_value->minimumSize() : QSize();
    const QMargins margins = contentsMargins();
    return QSize(std::max(title.width(), value.width()) + margins.left() + margins.right(),
        std::max(title.height(), value.height()) + margins.top() + margins.bottom());
}

int TitleValueLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const int title = m_title ? itemHeight(*m_title, inner) : 0;
    const int value = m_value ? itemHeight(*m_value, inner) : 0;
    // Two items 18 high need 18 side by side, but 18 + 4 + 18 = 40 when stacked.
    const int content = fitsSideBySide(width) ? std::max(title, value) : title + stackedSpacing + value;
    return content + margins.top() + margins.bottom();
}

void TitleValueLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (!m_title || !m_value)
        return;
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QSize title = m_title->sizeHint();
    const QSize value = m_value->sizeHint();
    if (fitsSideBySide(rect.width())) {
        const int height = std::max(title.height(), value.height());
        m_title->setGeometry(QRect(inner.left(), inner.top(), title.width(), height));
        // QRect::right() is the last column inside, hence the + 1. In a width of 300 starting at
        // 0, a value of 80 starts at 299 + 1 - 80 = 220.
        m_value->setGeometry(QRect(inner.right() + 1 - value.width(), inner.top(), value.width(), height));
        return;
    }
    const int titleHeight = itemHeight(*m_title, inner.width());
    m_title->setGeometry(QRect(inner.left(), inner.top(), inner.width(), titleHeight));
    m_value->setGeometry(QRect(inner.left(), inner.top() + titleHeight + stackedSpacing,
        std::min(value.width(), inner.width()), itemHeight(*m_value, inner.width())));
}

} // namespace cantomelle
