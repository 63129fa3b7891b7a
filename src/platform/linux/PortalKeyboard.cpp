/*
 * Prepares a paste as a list of key codes and sends it later through the remote desktop portal.
 * Permission is checked when preparing, and the portal object checks its state again when the keys
 * are pressed. Both classes hold guarded pointers, so a paste may outlive the portal object.
 */
#include "platform/linux/PortalKeyboard.h"

#include "platform/linux/PortalRemoteDesktop.h"

#include <vector>

namespace cantomelle {

namespace {

// linux/input-event-codes.h
constexpr int kLeftControl = 29;
constexpr int kLeftShift = 42;
constexpr int kV = 47;

class PortalPaste final : public PreparedPaste {
public:
    PortalPaste(QPointer<PortalRemoteDesktop> remoteDesktop, std::vector<int> keyCodes)
        : m_remoteDesktop(std::move(remoteDesktop)), m_keyCodes(std::move(keyCodes))
    {
    }
    void post() override
    {
        // A portal object destroyed since the preparation makes this do nothing.
        if (m_remoteDesktop)
            m_remoteDesktop->pressChord(m_keyCodes);
    }

private:
    QPointer<PortalRemoteDesktop> m_remoteDesktop;
    std::vector<int> m_keyCodes;
};

} // namespace

PortalKeyboard::PortalKeyboard(PortalRemoteDesktop& remoteDesktop) : m_remoteDesktop(&remoteDesktop)
{
}

std::unique_ptr<PreparedPaste> PortalKeyboard::preparePaste(PasteKeys keys)
{
    if (!m_remoteDesktop || !m_remoteDesktop->allowed() || keys == PasteKeys::selection)
        return nullptr;
    // Order matters: keys go down as listed and come up in reverse, so the modifiers must stand
    // before V.
    std::vector<int> chord { kLeftControl, kV };
    if (keys == PasteKeys::terminal)
        chord = { kLeftControl, kLeftShift, kV };
    return std::make_unique<PortalPaste>(m_remoteDesktop, std::move(chord));
}

} // namespace cantomelle
