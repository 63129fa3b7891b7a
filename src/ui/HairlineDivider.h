#pragma once

#include <QWidget>

namespace cantomelle {

// A divider one pixel thick in the hairline colour: horizontal across the width offered,
// or vertical down the height offered.
class HairlineDivider final : public QWidget {
    Q_OBJECT

public:
    explicit HairlineDivider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
