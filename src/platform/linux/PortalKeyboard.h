#pragma once

#include "platform/SyntheticKeyboard.h"

#include <QPointer>

namespace cantomelle {

class PortalRemoteDesktop;

// The paste keys through the remote desktop portal's keyboard, by key position (evdev codes),
// so the person's layout does not matter. They go to the surface with the keyboard focus. The
// portal tells no client what the person holds, so no modifier is known to be held.
class PortalKeyboard final : public SyntheticKeyboard {
public:
    explicit PortalKeyboard(PortalRemoteDesktop& remoteDesktop);

    quint64 modifierFlags() override { return 0; }
    // Nothing until the person allowed the keyboard, and for the primary selection's paste,
    // which the clipboard here does not set.
    std::unique_ptr<PreparedPaste> preparePaste(PasteKeys keys) override;

private:
    QPointer<PortalRemoteDesktop> m_remoteDesktop;
};

} // namespace cantomelle
