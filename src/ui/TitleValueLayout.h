#pragma once

#include <QLayout>

#include <memory>

namespace cantomelle {

// A title and its value on one line, the value at the trailing edge at least `gap` away, when
// both fit the width given; otherwise the value under the title, leading-aligned, `stackedSpacing`
// below it. Neither is ever truncated to keep them side by side.
class TitleValueLayout final : public QLayout {
public:
    static constexpr int gap = 20;
    static constexpr int stackedSpacing = 4;

    TitleValueLayout(QWidget* title, QWidget* value, QWidget* parent = nullptr);
    ~TitleValueLayout() override;

    // Whether the two stand side by side at `width`.
    bool fitsSideBySide(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    int itemHeight(const QLayoutItem& item, int width) const;

    std::unique_ptr<QLayoutItem> m_title;
    std::unique_ptr<QLayoutItem> m_value;
};

} // namespace cantomelle
