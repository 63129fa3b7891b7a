/*
 * Hands out paste objects that send the paste keys through the shared Wayland connection, once
 * that connection has reported a virtual keyboard.
 */
#include "platform/linux/WaylandKeyboard.h"

#include "platform/linux/WaylandInputConnection.h"

namespace cantomelle {

namespace {

// Shares ownership of the connection, so a prepared paste can outlive the keyboard that made it.
class WaylandPaste final : public PreparedPaste {
public:
    WaylandPaste(std::shared_ptr<WaylandInputConnection> connection, PasteKeys keys)
        : m_connection(std::move(connection)), m_keys(keys)
    {
    }
    void post() override { m_connection->pressPaste(m_keys); }

private:
    std::shared_ptr<WaylandInputConnection> m_connection;
    PasteKeys m_keys;
};

} // namespace

WaylandKeyboard::WaylandKeyboard(std::shared_ptr<WaylandInputConnection> connection)
    : m_connection(std::move(connection))
{
}

std::unique_ptr<PreparedPaste> WaylandKeyboard::preparePaste(PasteKeys keys)
{
    // Does not wait: until the first round trips are answered there is no availability, and the
    // caller gets null.
    const auto available = m_connection->availability();
    if (!available || !available->virtualKeyboard || keys == PasteKeys::selection)
        return nullptr;
    return std::make_unique<WaylandPaste>(m_connection, keys);
}

} // namespace cantomelle
