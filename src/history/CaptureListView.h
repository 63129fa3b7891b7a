#pragma once

#include "history/CaptureListModel.h"

#include <QListView>

#include <functional>
#include <optional>

namespace cantomelle {

// A list of dictation rows over its own model: one selected row, which follows the
// selection it is given; a row chosen by click or keyboard is reported once.
class CaptureListView final : public QListView {
    Q_OBJECT

public:
    CaptureListView(CaptureListModel::Rows rows, QWidget* parent = nullptr);

    CaptureListModel& rows() const { return *m_model; }
    // Highlights the row of `id`, or none; reports nothing.
    void showSelected(const std::optional<QUuid>& id);
    std::optional<QUuid> idAt(int row) const;

Q_SIGNALS:
    // The user chose the row of `id`.
    void chosen(const QUuid& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CaptureListModel* m_model = nullptr;
    bool m_showing = false;
    // The current row when the last press began: a click on it chooses it again.
    QPersistentModelIndex m_pressedOnCurrent;
};

} // namespace cantomelle
