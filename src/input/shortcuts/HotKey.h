#pragma once

#include "input/shortcuts/Shortcut.h"
#include "input/shortcuts/ShortcutTransaction.h"
#include "platform/GlobalHotKeys.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace cantomelle {

class UserDefaults;

// The global hot key that toggles dictation. One per process; main thread only. Where the
// desktop answers a registration later, `status` changes when it has answered; a change asked
// for meanwhile runs after it, the newest one only.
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
    HotKeyRoad road() const { return m_hotKeys.road(); }
    // The desktop's words for the keys it bound, where it chose them.
    std::optional<QString> boundKeys() const { return m_hotKeys.boundKeys(); }
    // A registration is being answered.
    bool applying() const { return m_applying; }
    // A shortcut is registered: presses reach the recorder.
    bool registered() const { return m_transaction && m_transaction->active(); }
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
    void applyingChanged(bool applying);

private:
    // A change waiting for the one under way: a save, or an apply when empty.
    using Change = std::optional<Shortcut>;

    bool ensureHandler();
    std::shared_ptr<ShortcutTransaction> transaction();
    void setStatus(Status status);
    void start(Change change);
    static QCoro::Task<void> run(QPointer<HotKey> self, Change change);
    static QCoro::Task<void> runApply(QPointer<HotKey> self);
    static QCoro::Task<void> runSave(QPointer<HotKey> self, Shortcut shortcut);
    void adopt(const Shortcut& shortcut);
    void followDesktop(HotKeyID id, const Shortcut& shortcut);
    void loseToDesktop(HotKeyID id);

    std::function<void()> m_toggle;
    UserDefaults& m_defaults;
    GlobalHotKeys& m_hotKeys;
    std::shared_ptr<ShortcutRegistering> m_registry;
    std::shared_ptr<ShortcutTransaction> m_transaction;
    Shortcut m_shortcut;
    Status m_status = Status::ready;
    bool m_capturing = false;
    bool m_handlerInstalled = false;
    bool m_applying = false;
    std::optional<Change> m_waiting;
};

} // namespace cantomelle
