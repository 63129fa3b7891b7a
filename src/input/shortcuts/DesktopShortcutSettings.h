#pragma once

#include "input/shortcuts/ShortcutOwner.h"
#include "platform/DesktopKeybindings.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;

namespace cantomelle {

// What to do on this desktop so that its own shortcut starts dictation.
struct DesktopShortcutGuidance {
    QString sentence;
    // The line to add to the compositor's configuration, where there is one.
    std::optional<QString> configLine;
    // GNOME: the program can add the shortcut itself.
    bool offersToAdd = false;
    bool operator==(const DesktopShortcutGuidance&) const = default;
};

// `owner` is a desktop, never the application; `command` the toggle command to run.
DesktopShortcutGuidance desktopShortcutGuidance(ShortcutOwner owner, const QString& command);
// The line under the GNOME button after an attempt.
QString desktopShortcutResultText(const DesktopKeybindings::Result& result, const QString& command);

// The "Global shortcut" row where the desktop owns the shortcuts: Ctrl+Alt+D and what to do
// on this desktop to make it run the toggle command; on GNOME a button that adds it to the
// desktop's custom shortcuts once the person confirms. Main thread only.
class DesktopShortcutSettings final : public QWidget {
    Q_OBJECT

public:
    // Asks the person before anything is written; true to go ahead.
    using Confirm = std::function<bool(QWidget* parent, const QString& command)>;

    static constexpr const char* accelerator = "<Control><Alt>d";
    static constexpr const char* bindingName = "Cantomelle dictation";

    // `keybindings` may be null where the desktop's shortcuts cannot be written (all but GNOME).
    DesktopShortcutSettings(ShortcutOwner owner, QString command, DesktopKeybindings* keybindings, Confirm confirm = {},
        QWidget* parent = nullptr);

    const DesktopShortcutGuidance& guidance() const { return m_guidance; }
    // The line under the button, empty before an attempt.
    QString resultText() const;
    bool adding() const { return m_adding.isActive(); }
    // The button's action: asks, then adds.
    void addToDesktop();
    // Under the program's own row, which already shows the keys.
    void setHeadingHidden(bool hidden);

private:
    static QCoro::Task<void> addBinding(
        QPointer<DesktopShortcutSettings> self, DesktopKeybindings* keybindings, QString command);
    void showResult(const DesktopKeybindings::Result& result);

    QString m_command;
    DesktopKeybindings* m_keybindings;
    Confirm m_confirm;
    DesktopShortcutGuidance m_guidance;
    // "Global shortcut" and the keys.
    std::pair<QLabel*, QLabel*> m_heading;
    QPushButton* m_add = nullptr;
    QLabel* m_result = nullptr;
    TaskHandle<void> m_adding;
};

} // namespace cantomelle
