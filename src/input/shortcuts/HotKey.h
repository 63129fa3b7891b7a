#pragma once

#include "input/shortcuts/Shortcut.h"
#include "input/shortcuts/ShortcutTransaction.h"
#include "platform/GlobalHotKeys.h"

#include <QObject>

#include <functional>
#include <memory>

namespace cantomelle {

class UserDefaults;

// The global hot key that toggles dictation. One per process; main thread only.
class HotKey : public QObject {
    Q_OBJECT

public:
    enum class Status { ready, unavailable, conflict, invalid };

    static inline const QString defaultsKey = QStringLiteral("macGlobalShortcut");

    // `toggle` reaches the recorder without owning it. Without `registry` the hot key
    // registers through the system's hot keys. Loads the stored shortcut; registers nothing.
    HotKey(std::function<void()> toggle, UserDefaults& defaults, GlobalHotKeys& hotKeys,
           std::unique_ptr<ShortcutRegistering> registry = nullptr, QObject* parent = nullptr);
    ~HotKey() override;

    const Shortcut& shortcut() const { return m_shortcut; }
    Status status() const { return m_status; }
    // Why hot keys cannot work on this desktop, when they cannot.
    std::optional<QString> unavailableReason() const { return m_hotKeys.unavailableReason(); }
    bool isCapturing() const { return m_capturing; }
    // Only the settings row that records a new shortcut sets this.
    void setCapturing(bool capturing);

    void applyShortcut();
    void saveShortcut(const Shortcut& shortcut);

    // A press from the system: false (not handled) for a foreign signature or an unknown id.
    bool receiveHotKeyEvent(HotKeyID id);
    void handleHotKey(quint32 id);

Q_SIGNALS:
    void shortcutChanged(const Shortcut& shortcut);
    void statusChanged(Status status);
    void capturingChanged(bool capturing);

private:
    bool ensureHandler();
    ShortcutTransaction& transaction();
    void setStatus(Status status);

    std::function<void()> m_toggle;
    UserDefaults& m_defaults;
    GlobalHotKeys& m_hotKeys;
    std::unique_ptr<ShortcutRegistering> m_registry;
    std::unique_ptr<ShortcutTransaction> m_transaction;
    Shortcut m_shortcut;
    Status m_status = Status::ready;
    bool m_capturing = false;
    bool m_handlerInstalled = false;
};

} // namespace cantomelle
