/*
 * Keeps one global shortcut registered and calls the toggle when it is pressed. Applying and
 * saving both pass through start(), which lets one change run at a time, and run() carries it out
 * as a coroutine together with one that came in meanwhile. A new shortcut is adopted, meaning
 * stored and announced, only after its registration succeeded. The desktop can also change or take
 * away the keys, through the handlers set in ensureHandler(). Since the object may be destroyed
 * while a registration is awaited, the coroutines are static and test their QPointer after each
 * wait.
 */
#include "input/shortcuts/HotKey.h"

#include "input/shortcuts/SystemShortcutRegistry.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

HotKey::HotKey(std::function<void()> toggle, UserDefaults& defaults, GlobalHotKeys& hotKeys,
    std::unique_ptr<ShortcutRegistering> registry, QObject* parent)
    : QObject(parent), m_toggle(std::move(toggle)), m_defaults(defaults), m_hotKeys(hotKeys),
      m_registry(registry ? std::shared_ptr<ShortcutRegistering>(std::move(registry))
                          : std::make_shared<SystemShortcutRegistry>(hotKeys))
{
    // Data that does not decode, or decodes to an invalid shortcut, leaves the default one in
    // place.
    if (const auto stored = m_defaults.data(defaultsKey).value) {
        if (const auto decoded = Shortcut::fromJson(*stored); decoded && decoded->isValid())
            m_shortcut = *decoded;
    }
}

HotKey::~HotKey()
{
    // A registration still being answered keeps the registry alive: whatever it holds by now
    // goes with the model.
    m_registry->unregisterShortcut(1);
    // Both ids are released, as the active shortcut may be under either and a change under way may
    // be using the other.
    m_registry->unregisterShortcut(2);
    // These handlers capture `this`, and the hot keys object is only borrowed, so they have to be
    // taken out here.
    if (m_handlerInstalled) {
        m_hotKeys.setChangeHandler(nullptr);
        m_hotKeys.setLossHandler(nullptr);
        m_hotKeys.removeHandler();
    }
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
    // A failure is not remembered: the next apply or save tries to install again.
    m_handlerInstalled = m_hotKeys.installHandler([this](HotKeyID id) { receiveHotKeyEvent(id); });
    if (m_handlerInstalled) {
        m_hotKeys.setChangeHandler([this](HotKeyID id, quint32 keyCode, quint32 modifiers) {
            followDesktop(id, Shortcut { keyCode, modifiers });
        });
        m_hotKeys.setLossHandler([this](HotKeyID id) { loseToDesktop(id); });
    }
    return m_handlerInstalled;
}

std::shared_ptr<ShortcutTransaction> HotKey::transaction()
{
    if (!m_transaction)
        m_transaction = std::make_shared<ShortcutTransaction>(m_registry);
    return m_transaction;
}

void HotKey::applyShortcut()
{
    start(std::nullopt);
}

void HotKey::saveShortcut(const Shortcut& shortcut)
{
    // Refused before start(), so the registered shortcut, the stored one and any waiting change
    // stay as they are.
    if (!shortcut.isValid()) {
        setStatus(Status::invalid);
        return;
    }
    start(shortcut);
}

void HotKey::start(Change change)
{
    if (m_applying) {
        // Overwrites an earlier waiting change: if B and then C are saved while A runs, B is never
        // registered.
        m_waiting = std::move(change);
        return;
    }
    // Set before run(), which may finish within the call and clear it again.
    m_applying = true;
    Q_EMIT applyingChanged(true);
    // Runs at once as far as the desktop answers at once; the task ends on its own.
    run(QPointer<HotKey>(this), std::move(change));
}

QCoro::Task<void> HotKey::run(QPointer<HotKey> self, Change change)
{
    while (self) {
        if (change) {
            auto saving = runSave(self, *change);
            co_await saving;
        } else {
            auto applying = runApply(self);
            co_await applying;
        }
        if (!self)
            co_return;
        if (!self->m_waiting) {
            self->m_applying = false;
            Q_EMIT self->applyingChanged(false);
            co_return;
        }
        // Two optionals are nested here. The outer one says that something waits and is unwrapped;
        // the inner one may still be empty, which means an apply. The applying flag stays set
        // between the two changes, so listeners hear one start and one end.
        change = *std::exchange(self->m_waiting, std::nullopt);
    }
}

QCoro::Task<void> HotKey::runApply(QPointer<HotKey> self)
{
    if (!self->ensureHandler()) {
        self->setStatus(Status::unavailable);
        co_return;
    }
    // This local share keeps the transaction alive through the wait, even if the hot key is
    // destroyed meanwhile.
    const std::shared_ptr<ShortcutTransaction> transaction = self->transaction();
    auto applying = transaction->apply(self->m_shortcut);
    const bool registered = co_await applying;
    if (self)
        self->setStatus(registered ? Status::ready : Status::unavailable);
}

QCoro::Task<void> HotKey::runSave(QPointer<HotKey> self, Shortcut shortcut)
{
    // With the old keys in place first, a refused save still leaves a working shortcut and can be
    // told as a conflict.
    if (!self->m_handlerInstalled) {
        // Registers the old shortcut first.
        auto applying = runApply(self);
        co_await applying;
        if (!self)
            co_return;
        if (!self->m_handlerInstalled) {
            self->setStatus(Status::unavailable);
            co_return;
        }
    }
    const std::shared_ptr<ShortcutTransaction> transaction = self->transaction();
    auto applying = transaction->apply(shortcut);
    const bool registered = co_await applying;
    if (!self)
        co_return;
    if (registered) {
        self->adopt(shortcut);
        co_return;
    }
    // An active transaction means the previous keys still work and only the new ones were refused.
    // With none active, no shortcut works at all. Either way the model and the defaults keep the
    // old shortcut.
    self->setStatus(transaction->active() ? Status::conflict : Status::unavailable);
}

void HotKey::adopt(const Shortcut& shortcut)
{
    const bool changed = m_shortcut != shortcut;
    m_shortcut = shortcut;
    m_defaults.setData(defaultsKey, shortcut.toJson());
    setStatus(Status::ready);
    // Comes last, so listeners find the new shortcut already stored and the status ready.
    if (changed)
        Q_EMIT shortcutChanged(m_shortcut);
}

void HotKey::followDesktop(HotKeyID id, const Shortcut& shortcut)
{
    // A change of ours under way ends with the keys it asked for; an unknown registration, or
    // keys the model cannot hold, leave the shortcut as it is.
    if (m_applying || id.signature != SystemShortcutRegistry::signature || !shortcut.isValid() || !m_transaction
        || !m_transaction->active() || m_transaction->active()->id != id.id)
        return;
    // Taken as it is: registering it again would only echo the desktop's change back to it.
    m_transaction->follow(shortcut);
    adopt(shortcut);
}

void HotKey::loseToDesktop(HotKeyID id)
{
    if (id.signature != SystemShortcutRegistry::signature || !m_transaction || !m_transaction->active()
        || m_transaction->active()->id != id.id)
        return;
    // Only the registration is dropped. The shortcut and its stored copy remain, so a later
    // applyShortcut() can ask for the same keys again.
    m_transaction->forget(id.id);
    // As when the keys were taken at launch; a change under way tells its own outcome.
    if (!m_applying)
        setStatus(Status::unavailable);
}

bool HotKey::receiveHotKeyEvent(HotKeyID id)
{
    if (id.signature != SystemShortcutRegistry::signature || (id.id != 1 && id.id != 2))
        return false;
    // The result tells whose press it was, not whether it toggled: handleHotKey() may still ignore
    // it.
    handleHotKey(id.id);
    return true;
}

void HotKey::handleHotKey(quint32 id)
{
    // While a new shortcut is being recorded, pressing the current keys must not toggle dictation.
    // A press under an id that is no longer active is dropped too.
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
