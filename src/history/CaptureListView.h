#pragma once

#include "history/CaptureListModel.h"
#include "history/UniformRows.h"

#include <QAccessible>
#include <QListView>

#include <functional>
#include <optional>

namespace cantomelle {

class CaptureRowDelegate;

// A list of dictation rows over its own model: one selected row, which follows the
// selection it is given; a row chosen by click or keyboard is reported once.
// Every row has one height, so where a row stands is worked out from its number: a change
// of the model costs the same for a long history as for a short one, where the stock list
// would lay out every row again.
class CaptureListView final : public QListView {
    Q_OBJECT

public:
    CaptureListView(CaptureListModel::Rows rows, QWidget* parent = nullptr);

    CaptureListModel& rows() const { return *m_model; }
    // Highlights the row of `id`, or none; reports nothing.
    void showSelected(const std::optional<QUuid>& id);
    std::optional<QUuid> idAt(int row) const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

Q_SIGNALS:
    // The user chose the row of `id`.
    void chosen(const QUuid& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

protected Q_SLOTS:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    UniformRows layout() const;
    // The row under `point` of the viewport, counting the gap under a row as the row's.
    std::optional<int> rowReaching(const QPoint& point) const;
    void announce(const QModelIndex& index, QAccessible::Event event);

    CaptureListModel* m_model = nullptr;
    CaptureRowDelegate* m_delegate = nullptr;
    bool m_showing = false;
    // The current row when the last press began: a click on it chooses it again.
    QPersistentModelIndex m_pressedOnCurrent;
};

} // namespace cantomelle
