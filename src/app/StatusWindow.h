#pragma once

#include <QMainWindow>
#include <QSize>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cantomelle {

class Clipboard;
class Recorder;

// The workspace window for now: the recorder's status, Start/Stop, Cancel and the copy of
// a result that was not confirmed as inserted. It re-reads the recorder when it changes.
class StatusWindow final : public QMainWindow {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("cantomelle.workspace");
    static constexpr QSize minimumWindowSize { 680, 460 };

    // 680 × 460 when the arguments hold exactly "--review-compact", else 1200 × 800.
    static QSize defaultSize(const QStringList& arguments);

    StatusWindow(Recorder& recorder, Clipboard& clipboard, QSize size, QWidget* parent = nullptr);

    // The menu of the tray icon, carried by the window while no tray shows the icon.
    void carryMenu(QMenu* menu);
    // Takes `section` below the window's own rows.
    void addSection(QWidget* section);

Q_SIGNALS:
    // Once, when the window first shows.
    void appeared();
    // Once, when the window was first on the screen.
    void firstExposed();
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void copyResult();

    Recorder& m_recorder;
    Clipboard& m_clipboard;
    QLabel* m_status = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_recovery = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QLabel* m_recoveryText = nullptr;
    bool m_appeared = false;
};

} // namespace cantomelle
