/*
 * Keeps widgets only for the rows near the visible part of a long list. New rows, showing,
 * reparenting, resizing and scrolling all lead to layoutRows, which walks every index, adds up
 * heights and builds or reuses the rows in view. Measured heights are cached by key and outlive
 * setRows; their sum, with estimates for the rest, is the size hint.
 */
#include "ui/LazyRowStack.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace cantomelle {

namespace {

// Rows this far outside the visible part are built too, so that scrolling shows no gap.
constexpr int overscan = 200;

} // namespace

int LazyRowStack::measuredHeight(const QWidget& row) const
{
    const int wanted = row.hasHeightForWidth() ? row.heightForWidth(width()) : row.sizeHint().height();
    // The result is fixed by setGeometry, so it must respect the row's own limits: a wish of 30
    // with a minimum of 44 gives 44.
    return std::clamp(wanted, row.minimumHeight(), row.maximumHeight());
}

LazyRowStack::LazyRowStack(RowFactory factory, int estimatedRowHeight, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory)), m_estimate(estimatedRowHeight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LazyRowStack::setRows(std::vector<QString> keys)
{
    // Built rows are stored by index, and an index may name another row under the new keys.
    clearRows();
    m_keys = std::move(keys);
    m_total = 0;
    for (int index = 0; index < rowCount(); ++index)
        m_total += heightOf(index);
    updateGeometry();
    layoutRows();
}

std::vector<QWidget*> LazyRowStack::builtRows() const
{
    std::vector<QWidget*> rows;
    for (const auto& [index, row] : m_built)
        rows.push_back(row);
    return rows;
}

QSize LazyRowStack::sizeHint() const
{
    return QSize(0, m_total);
}

QSize LazyRowStack::minimumSizeHint() const
{
    return QSize(0, m_total);
}

int LazyRowStack::heightOf(int index) const
{
    const auto found = m_heights.find(m_keys[std::size_t(index)]);
    return found == m_heights.end() ? m_estimate : found->second;
}

bool LazyRowStack::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        followScrollArea();
        layoutRows();
    }
    return handled;
}

void LazyRowStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != m_measuredWidth) {
        // Text may wrap differently at another width, so the old heights no longer hold.
        m_heights.clear();
        m_measuredWidth = width();
    }
    layoutRows();
}

void LazyRowStack::followScrollArea()
{
    QWidget* ancestor = parentWidget();
    while (ancestor && !qobject_cast<QScrollArea*>(ancestor))
        ancestor = ancestor->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(ancestor);
    // Also keeps a repeated Show from connecting the scroll bar twice.
    if (area == m_scrollArea)
        return;
    if (m_scrollArea)
        m_scrollArea->verticalScrollBar()->disconnect(this);
    m_scrollArea = area;
    if (area)
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowStack::layoutRows);
}

QRect LazyRowStack::visibleArea() const
{
    if (!m_scrollArea)
        return rect();
    QWidget* viewport = m_scrollArea->viewport();
    // The viewport in the stack's coordinates: scrolled down by 500 with a viewport 400 high, it
    // starts at 500, and the overscan makes that 300 to 1100 before clipping to the stack.
    const QRect shown(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    return shown.adjusted(0, -overscan, 0, overscan).intersected(rect());
}

void LazyRowStack::layoutRows()
{
    // Showing rows or updating the geometry can lead back here while m_built is being rearranged.
    if (m_layingOut || width() <= 0)
        return;
    m_layingOut = true;
    const QRect shown = visibleArea();
    std::map<int, QWidget*> kept;
    int top = 0;
    int total = 0;
    for (int index = 0; index < rowCount(); ++index) {
        int height = heightOf(index);
        const bool onScreen = !shown.isEmpty() && top < shown.bottom() && top + height > shown.top();
        if (onScreen) {
            auto found = m_built.find(index);
            QWidget* row = found != m_built.end() ? found->second : m_factory(index, this);
            // Taken out of m_built, so that what remains there after the loop is just the rows
            // that left the view.
            if (found != m_built.end())
                m_built.erase(found);
            // The measured height replaces the estimate within this pass: a row estimated at 40
            // and measured at 60 moves the rows after it down by 20.
            height = measuredHeight(*row);
            m_heights[m_keys[std::size_t(index)]] = height;
            m_estimate = height;
            row->setGeometry(0, top, width(), height);
            row->show();
            kept.emplace(index, row);
        }
        top += height;
        total += height;
    }
    clearRows();
    m_built = std::move(kept);
    if (total != m_total) {
        m_total = total;
        updateGeometry();
    }
    m_layingOut = false;
}

void LazyRowStack::clearRows()
{
    // Later: a row's own button may be what asked for the new rows.
    for (auto& [index, row] : m_built) {
        // Deletion waits for the event loop, so the row is hidden now.
        row->hide();
        row->deleteLater();
    }
    m_built.clear();
}

} // namespace cantomelle
