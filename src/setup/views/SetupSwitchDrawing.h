#pragma once

#include <QWidget>

namespace cantomelle {

// A switch drawn in its on position, to show which switch the instruction means.
class SetupSwitchDrawing final : public QWidget {
    Q_OBJECT

public:
    explicit SetupSwitchDrawing(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
