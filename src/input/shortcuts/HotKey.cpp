#include "input/shortcuts/HotKey.h"

#include "input/shortcuts/SystemShortcutRegistry.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

HotKey::HotKey(std::function<void()> toggle, UserDefaults& defaults, GlobalHotKeys& hotKeys,
               std::unique_ptr<ShortcutRegistering> registry, QObject* parent)
    : QObject(parent), m_toggle(std::move(toggle)), m_defaults(defaults), m_hotKeys(hotKeys),
      m_registry(registry ? std::move(registry) : std::make_unique<SystemShortcutRegistry>(hotKeys))
{
    if (const auto stored = m_defaults.data(defaultsKey).value) {
        if (const auto decoded = Shortcut::fromJson(*stored); decoded && decoded->isValid())
            m_shortcut = *decoded;
    }
}

HotKey::~HotKey()
{
    if (m_handlerInstalled)
        m_hotKeys.removeHandler();
}

void HotKey::setCapturing(bool capturing)
{
    if (m_capturing == capturing)
        return;
    m_capturing = capturing;
    Q_EMIT capturingChanged(capturing);
}

bool HotKey::ensureHandler()
{
    if (m_handlerInstalled)
        return true;
    m_handlerInstalled = m_hotKeys.installHandler([this](HotKeyID id) { receiveHotKeyEvent(id); });
    return m_handlerInstalled;
}

ShortcutTransaction& HotKey::transaction()
{
    if (!m_transaction)
        m_transaction = std::make_unique<ShortcutTransaction>(*m_registry);
    return *m_transaction;
}

void HotKey::applyShortcut()
{
    if (!ensureHandler()) {
        setStatus(Status::unavailable);
        return;
    }
    setStatus(transaction().apply(m_shortcut) ? Status::ready : Status::unavailable);
}

void HotKey::saveShortcut(const Shortcut& shortcut)
{
    if (!shortcut.isValid()) {
        setStatus(Status::invalid);
        return;
    }
    if (!m_handlerInstalled) {
        applyShortcut();
        if (!m_handlerInstalled) {
            setStatus(Status::unavailable);
            return;
        }
    }
    if (transaction().apply(shortcut)) {
        const bool changed = m_shortcut != shortcut;
        m_shortcut = shortcut;
        m_defaults.setData(defaultsKey, shortcut.toJson());
        setStatus(Status::ready);
        if (changed)
            Q_EMIT shortcutChanged(m_shortcut);
        return;
    }
    setStatus(transaction().active() ? Status::conflict : Status::unavailable);
}

bool HotKey::receiveHotKeyEvent(HotKeyID id)
{
    if (id.signature != SystemShortcutRegistry::signature || (id.id != 1 && id.id != 2))
        return false;
    handleHotKey(id.id);
    return true;
}

void HotKey::handleHotKey(quint32 id)
{
    if (m_capturing || !m_transaction || !m_transaction->active() || m_transaction->active()->id != id)
        return;
    if (m_toggle)
        m_toggle();
}

void HotKey::setStatus(Status status)
{
    const bool changed = m_status != status;
    m_status = status;
    if (changed)
        Q_EMIT statusChanged(status);
}

} // namespace cantomelle
