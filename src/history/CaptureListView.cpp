#include "history/CaptureListView.h"

#include "history/CaptureRowDelegate.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

namespace cantomelle {

CaptureListView::CaptureListView(CaptureListModel::Rows rows, QWidget* parent)
    : QListView(parent), m_model(new CaptureListModel(rows, this))
{
    setModel(m_model);
    setItemDelegate(new CaptureRowDelegate(rows, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(2);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_showing || !current.isValid())
            return;
        if (const std::optional<QUuid> id = idAt(current.row()))
            Q_EMIT chosen(*id);
    });
    // A click that moves the current row was reported by the move.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index != m_pressedOnCurrent)
            return;
        if (const std::optional<QUuid> id = idAt(index.row()))
            Q_EMIT chosen(*id);
    });
}

void CaptureListView::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnCurrent = currentIndex();
    QListView::mousePressEvent(event);
}

void CaptureListView::showSelected(const std::optional<QUuid>& id)
{
    m_showing = true;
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

} // namespace cantomelle
