#pragma once

#include <QColor>
#include <QWidget>

namespace cantomelle {

// A divider one pixel thick in the hairline colour, or in `color`: horizontal across the
// width offered, or vertical down the height offered.
class HairlineDivider final : public QWidget {
    Q_OBJECT

public:
    explicit HairlineDivider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    HairlineDivider(const QColor& color, Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace cantomelle
