#pragma once

#include "platform/GlobalHotKeys.h"

#include <QObject>

#include <xcb/xcb.h>

#include <map>
#include <memory>

class QSocketNotifier;

namespace cantomelle {

class X11Connection;

// Hot keys as key grabs on the root window, one for every Caps Lock and Num Lock state.
// A grab another client holds is refused by the server (BadAccess): a conflict.
class X11GlobalHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    // Without a connection every operation reports unavailable with `reason`.
    X11GlobalHotKeys(std::shared_ptr<X11Connection> connection, std::optional<QString> reason = std::nullopt);
    ~X11GlobalHotKeys() override;

    HotKeyRoad road() const override { return HotKeyRoad::keyGrab; }
    std::optional<QString> unavailableReason() const override { return m_reason; }
    bool installHandler(Handler handler) override;
    void removeHandler() override;
    // The server answers at once: the grab itself.
    QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) override;
    HotKeyRegistration grab(quint32 keyCode, quint32 modifiers, HotKeyID id);
    void unregisterHotKey(HotKeyReference reference) override;

private:
    struct Grab {
        xcb_keycode_t keycode;
        quint16 modifiers;
        HotKeyID id;
    };

    void readEvents();
    void handle(xcb_generic_event_t* event);
    std::optional<quint16> x11Modifiers(quint32 modifiers);
    std::vector<quint16> lockVariants();
    void ungrab(xcb_keycode_t keycode, quint16 modifiers, std::size_t variants);

    std::shared_ptr<X11Connection> m_connection;
    std::optional<QString> m_reason;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMetaObject::Connection m_aboutToBlock;
    std::map<HotKeyReference, Grab> m_grabs;
    HotKeyReference m_next = 1;
    std::optional<xcb_keycode_t> m_held;
};

} // namespace cantomelle
