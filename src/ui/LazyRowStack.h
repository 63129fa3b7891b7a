#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QScrollArea;

namespace cantomelle {

// A column of rows, top to bottom without spacing, whose row widgets exist only while they
// are on screen inside the scroll area that holds the stack. Rows not yet built count with
// the height of the last one measured, so long lists cost little to show or filter.
class LazyRowStack final : public QWidget {
    Q_OBJECT

public:
    // Builds the row at `index` as a child of the stack.
    using RowFactory = std::function<QWidget*(int index, QWidget* parent)>;

    LazyRowStack(RowFactory factory, int estimatedRowHeight, QWidget* parent = nullptr);

    // Replaces every row; `keys` name the rows (a row's measured height is kept by key) and
    // their count is the number of rows.
    void setRows(std::vector<QString> keys);
    int rowCount() const { return int(m_keys.size()); }
    // The rows built now, top to bottom.
    std::vector<QWidget*> builtRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int heightOf(int index) const;
    // The row's height at the stack's width, within its own bounds.
    int measuredHeight(const QWidget& row) const;
    // Builds the rows that meet the visible part of the stack and drops the others.
    void layoutRows();
    QRect visibleArea() const;
    void followScrollArea();
    void clearRows();

    RowFactory m_factory;
    int m_estimate = 0;
    std::vector<QString> m_keys;
    std::map<QString, int> m_heights;
    std::map<int, QWidget*> m_built;
    int m_measuredWidth = -1;
    int m_total = 0;
    QPointer<QScrollArea> m_scrollArea;
    bool m_layingOut = false;
};

} // namespace cantomelle
