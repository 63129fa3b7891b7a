#pragma once

#include <QAbstractButton>

namespace cantomelle {

// One tab of the Settings page: its title in the accent colour with a 2-pixel bar under it
// when selected, in the secondary colour otherwise.
class SettingsTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsTabButton(const QString& title, bool selected, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
