#pragma once

#include <QWidget>

class QCheckBox;

namespace cantomelle {

class ComingUpModel;

// The Settings page's switch of upcoming meetings. Turning it on refreshes the list and never
// asks for calendar access; turning it off stops all reading.
class ComingUpSettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit ComingUpSettingsView(ComingUpModel& model, QWidget* parent = nullptr);

private:
    void update();

    ComingUpModel& m_model;
    QCheckBox* m_switch;
};

} // namespace cantomelle
