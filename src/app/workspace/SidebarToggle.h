#pragma once

#include <QAbstractButton>

namespace cantomelle {

// The button that folds and unfolds the sidebar: the sidebar symbol in a 28-pixel square,
// named for what a click does.
class SidebarToggle final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int size = 28;

    explicit SidebarToggle(QWidget* parent = nullptr);

    // `collapsed`: the user's fold choice, which a click flips.
    void setCollapsed(bool collapsed);

    QSize sizeHint() const override { return { size, size }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
