#pragma once

#include <QWidget>

class QLabel;

namespace cantomelle {

// What the helper panel says: which switch to turn on, and the command that turns it on when
// the application could not; or, without an accessibility bus, what to install.
class SetupHelperContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 300;
    static inline const QString command
        = QStringLiteral("gsettings set org.gnome.desktop.interface toolkit-accessibility true");

    explicit SetupHelperContent(QWidget* parent = nullptr);

    // Whether the session runs an accessibility bus that can be turned on.
    void setAccessibilityRunning(bool running);

private:
    QLabel* m_instruction = nullptr;
    QLabel* m_command = nullptr;
    QLabel* m_movesOn = nullptr;
    QLabel* m_notRunning = nullptr;
};

} // namespace cantomelle
