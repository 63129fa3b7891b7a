/*
 * Opens one virtual keyboard on a compositor and queues key chords to it; press finds a connection
 * only after open has made one.
 */
#include "SessionKeyboard.h"

#include "support/EventLoop.h"

#include "platform/linux/WaylandInputConnection.h"
#include "platform/linux/WaylandKeymap.h"

namespace cantomelle::test {

SessionKeyboard::SessionKeyboard() = default;
SessionKeyboard::~SessionKeyboard() = default;

bool SessionKeyboard::open(const QString& socket, int timeoutMs)
{
    m_connection = std::make_unique<WaylandInputConnection>(socket.toLocal8Bit());
    // The availability stays empty until the connection knows what the compositor offers, so a
    // timeout and a compositor without virtual keyboards both give false.
    return processEventsUntil([&] { return m_connection->availability().has_value(); }, timeoutMs)
        && m_connection->availability()->virtualKeyboard;
}

bool SessionKeyboard::press(const char* key, std::initializer_list<const char*> modifiers)
{
    // The connection's keyboard has this same keymap.
    const std::optional<WaylandKeymap> keymap = WaylandKeymap::make();
    const std::optional<WaylandKeymap::Chord> chord = keymap ? keymap->chordOf(key, modifiers) : std::nullopt;
    if (!m_connection || !chord)
        return false;
    m_connection->pressChord(*chord);
    return true;
}

} // namespace cantomelle::test
