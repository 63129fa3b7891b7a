#pragma once

#include "history/CaptureListModel.h"

#include <QStyledItemDelegate>

namespace cantomelle {

// Paints a dictation row: the title (at most two lines) over its date line, the day at the
// leading edge and, for recent rows, the time at the trailing edge, on a rounded fill when
// the row is selected. Every row has the height of a two-line title, so that long lists lay
// out without measuring each row.
class CaptureRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;

    explicit CaptureRowDelegate(CaptureListModel::Rows rows, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of every row.
    int rowHeight() const;

private:
    struct Metrics {
        QMargins padding;
        int spacing = 0;
        QFont title;
        QFont date;
    };
    Metrics m_metrics;
};

} // namespace cantomelle
