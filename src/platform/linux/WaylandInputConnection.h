#pragma once

#include "platform/Clipboard.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/linux/WaylandKeymap.h"
#include "runtime/OneShot.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace cantomelle {

// The compositor as the paste route needs it: the seat's selection through wlroots' data
// control, and a virtual keyboard with a keymap of its own. Everything that touches the socket
// runs on a thread of this object's own; callers queue requests and hear the answers through
// OneShots and the listener, so that no caller ever waits on the socket. Any thread.
class WaylandInputConnection {
public:
    struct Availability {
        bool connected = false;
        bool dataControl = false;
        bool virtualKeyboard = false;
    };

    // Called on the connection's thread: keep it short and hand the work to the main thread.
    struct Listener {
        // The selection changed and is not this connection's own: `serial` counts such changes,
        // `types` is what the new one offers (none when it is empty).
        std::function<void(quint64 serial, QStringList types)> changedElsewhere;
        // Another client fetched what this connection offers.
        std::function<void()> fetched;
    };

    // Connects to `display` (as WAYLAND_DISPLAY names it; empty for the default) on its thread.
    explicit WaylandInputConnection(QByteArray display);
    ~WaylandInputConnection();
    WaylandInputConnection(const WaylandInputConnection&) = delete;
    WaylandInputConnection& operator=(const WaylandInputConnection&) = delete;

    // Nothing until the compositor answered the first round trips.
    std::optional<Availability> availability() const;
    // Completes once the first round trips are answered, or the connection failed.
    OneShot<Availability> ready() const;

    void setListener(Listener listener);

    // Offers `contents` (every type with its bytes; none leaves an empty selection) unless a
    // selection from elsewhere came after the one numbered `seenSerial`.
    void setSelection(ClipboardItem contents, quint64 seenSerial);
    // The current selection's types with their bytes (only `type` when one is given), each
    // read for at most `timeoutSeconds`; a type whose owner did not answer, or that goes past
    // `byteLimit` in all, has no bytes. Nothing without data control.
    OneShot<std::optional<ClipboardItemEntries>> readSelection(
        std::optional<QString> type, double timeoutSeconds, qint64 byteLimit);
    // The paste keys on the virtual keyboard, down and up.
    void pressPaste(PasteKeys keys);
    // A chord of the keymap WaylandKeymap::make() gives, the one the virtual keyboard has.
    void pressChord(WaylandKeymap::Chord chord);

    struct Worker;

private:
    std::shared_ptr<Worker> m_worker;
};

} // namespace cantomelle
