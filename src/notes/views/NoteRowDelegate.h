#pragma once

#include <QStyledItemDelegate>

namespace cantomelle {

// Paints the notes list: a group heading in small semibold muted text, or a note's title
// (up to two lines) with its Recorded and summary badges, a two-line preview and its date,
// on the accent's selection tint while its note is open.
class NoteRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int verticalPadding = 8;
    static constexpr int horizontalPadding = 10;
    static constexpr int lineSpacing = 6;
    static constexpr int badgeSize = 11;

    explicit NoteRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout;
    static Layout layoutOf(const QStyleOptionViewItem& option, const QModelIndex& index);
};

} // namespace cantomelle
