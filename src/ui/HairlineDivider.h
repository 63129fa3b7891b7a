#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace cantomelle {

// A divider one pixel thick in its palette's hairline colour, or in `color`: horizontal across
// the width offered, or vertical down the height offered.
class HairlineDivider final : public QWidget {
    Q_OBJECT

public:
    explicit HairlineDivider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    HairlineDivider(const QColor& color, Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HairlineDivider(std::optional<QColor> color, Qt::Orientation orientation, QWidget* parent);

    std::optional<QColor> m_color;
};

} // namespace cantomelle
