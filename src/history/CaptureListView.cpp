/*
 * Draws and navigates a list of equally high rows, working out each position from the row number.
 * layout() combines row count, row height and gap, and painting, hit testing, scrolling and
 * selection geometry build on it. A choice leaves through chosen by one of two paths: a move of
 * the current row, or a click on the row that was current already. showSelected moves the
 * selection with m_showing set, so that its own change is not reported as a choice.
 */
#include "history/CaptureListView.h"

#include "history/CaptureRowDelegate.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace cantomelle {

CaptureListView::CaptureListView(CaptureListModel::Rows rows, QWidget* parent)
    : QListView(parent), m_model(new CaptureListModel(rows, this)), m_delegate(new CaptureRowDelegate(rows, this))
{
    // setModel creates the selection model that is connected below, so it has to run before that
    // connection is made.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(2);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // A cleared current row names no entry, and a move made by showSelected came from the
        // program, so neither is reported.
        if (m_showing || !current.isValid())
            return;
        if (const std::optional<QUuid> id = idAt(current.row()))
            Q_EMIT chosen(*id);
    });
    // A click that moves the current row was reported by the move.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // With row 2 current, a click on row 5 finds row 2 stored and stops here, since the move
        // has reported row 5. A second click on row 5 finds row 5 stored and reports it again.
        if (index != m_pressedOnCurrent)
            return;
        if (const std::optional<QUuid> id = idAt(index.row()))
            Q_EMIT chosen(*id);
    });
}

void CaptureListView::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base class handles the press, because that may move the current row;
    // afterwards a first click would look like a repeated one.
    m_pressedOnCurrent = currentIndex();
    QListView::mousePressEvent(event);
}

void CaptureListView::showSelected(const std::optional<QUuid>& id)
{
    // The selection model emits currentChanged inside the calls below, so the flag has to be set
    // before them and lowered only after them.
    m_showing = true;
    // An id that is not among the loaded rows is treated like no id: the selection is cleared.
    const std::optional<int> row = id ? m_model->rowOf(*id) : std::nullopt;
    if (row) {
        const QModelIndex index = m_model->index(*row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_showing = false;
}

std::optional<QUuid> CaptureListView::idAt(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return m_model->entries()[std::size_t(row)].id;
}

UniformRows CaptureListView::layout() const
{
    return UniformRows { m_model->rowCount(), m_delegate->rowHeight(), spacing() };
}

QRect CaptureListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model || index.column() != 0)
        return {};
    const UniformRows rows = layout();
    const int width = std::max(viewport()->width() - 2 * rows.spacing, 0);
    // Row positions count from the top of the content; subtracting the scroll offsets turns them
    // into viewport coordinates.
    return QRect(rows.spacing - horizontalOffset(), rows.top(index.row()) - verticalOffset(), width, rows.height);
}

std::optional<int> CaptureListView::rowReaching(const QPoint& point) const
{
    if (point.x() + horizontalOffset() < spacing())
        return std::nullopt;
    return layout().at(point.y() + verticalOffset());
}

QModelIndex CaptureListView::indexAt(const QPoint& point) const
{
    const std::optional<int> row = rowReaching(point);
    if (!row)
        return {};
    const QModelIndex index = m_model->index(*row);
    // rowReaching also accepts the gap under a row and the margin to its right, so the rectangle
    // decides whether the point is really on the row.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

// The rows stand where their numbers put them: only the scroll range follows a change.
void CaptureListView::doItemsLayout()
{
    // Goes past QListView's item layout; the base version still calls updateGeometries, which
    // renews the scroll range.
    QAbstractItemView::doItemsLayout();
}

void CaptureListView::updateGeometries()
{
    // The content size has to be set first, because QListView takes the scroll bar ranges from it.
    resizeContents(viewport()->width(), layout().contentHeight());
    QListView::updateGeometries();
}

void CaptureListView::scrollContentsBy(int dx, int dy)
{
    const int across = isRightToLeft() ? -dx : dx;
    // Areas still waiting for a repaint are adjusted before the pixels move, so that the pending
    // repaint matches what is then on screen.
    scrollDirtyRegion(across, dy);
    viewport()->scroll(across, dy);
}

void CaptureListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    const QRect padded = rect.adjusted(-spacing(), -spacing(), spacing(), spacing());
    // Scrolling is per pixel, so viewport distances can be added to the bar's value. With a gap of
    // 2 and an area 400 high, a row at 380 that is 60 high has its padded bottom at 441: min(378,
    // 42) adds 42, and the gap ends at the lower edge. For a row taller than the area the minimum
    // picks the top instead, so its beginning is shown.
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above)
        value += padded.top();
    else if (hint == PositionAtBottom || below)
        value += std::min(padded.top(), padded.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        value += padded.top() - (area.height() - padded.height()) / 2;
    // The scroll bar limits the value to its range, so overshooting at either end needs no check.
    verticalScrollBar()->setValue(value);
}

QModelIndex CaptureListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current row, whichever key is pressed starts at the first row.
    if (!current.isValid())
        return m_model->index(0);
    const int row = current.row();
    const UniformRows rows = layout();
    // A row at least as high as the viewport still pages by one, so the page keys keep moving.
    const int page = rows.height >= viewport()->height() ? 1 : rows.perPage(viewport()->height());
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return m_model->index(std::max(row - 1, 0));
    case MoveDown:
    case MoveNext:
        return m_model->index(std::min(row + 1, count - 1));
    case MovePageUp:
        return m_model->index(std::max(row - page, 0));
    case MovePageDown:
        return m_model->index(std::min(row + page, count - 1));
    case MoveHome:
        return m_model->index(0);
    case MoveEnd:
        return m_model->index(count - 1);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

void CaptureListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const std::optional<int> first = rowReaching(rect.topLeft());
    const std::optional<int> last = rowReaching(rect.bottomRight());
    QItemSelection selection;
    // The corners may come in either order, so the rows are sorted. If a corner reaches no row the
    // selection stays empty, and a command that clears then deselects everything.
    if (first && last)
        selection.select(m_model->index(std::min(*first, *last)), m_model->index(std::max(*first, *last)));
    selectionModel()->select(selection, command);
}

QRegion CaptureListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != m_model)
            continue;
        // One rectangle covers the range from first to last row, gaps included, so a long range
        // costs no more than a single row.
        const QRect rect(visualRect(range.topLeft()).topLeft(), visualRect(range.bottomRight()).bottomRight());
        if (viewport()->rect().intersects(rect))
            region += rect;
    }
    return region;
}

void CaptureListView::paintEvent(QPaintEvent* event)
{
    // The exposed area is moved into content coordinates, so that layout() can name the rows it
    // touches and only those are painted.
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    const auto shown = layout().within(area.top(), area.bottom());
    if (!shown || area.right() < spacing())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QPainter painter(viewport());
    for (int row = shown->first; row <= shown->second; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = visualRect(index);
        // The option is reused for each row; without this reset, the selected and focus flags of
        // one row would carry over to the next.
        option.state = state;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // Keeps the text in its active colour when the window is in the background.
        if (state.testFlag(QStyle::State_Enabled))
            option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        m_delegate->paint(&painter, option, index);
    }
}

void CaptureListView::announce(const QModelIndex& index, QAccessible::Event event)
{
    // An empty selection arrives here as an invalid index, and the event is not built when no
    // accessibility client is active.
    if (!index.isValid() || !QAccessible::isActive())
        return;
    QAccessibleEvent announcement(this, event);
    announcement.setChild(index.row());
    QAccessible::updateAccessibility(&announcement);
}

void CaptureListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus())
        announce(current, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void CaptureListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Single selection leaves at most one row on each side, so the first index is enough; value(0)
    // gives an invalid index for an empty list.
    announce(selected.indexes().value(0), QAccessible::SelectionAdd);
    announce(deselected.indexes().value(0), QAccessible::SelectionRemove);
    QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace cantomelle
