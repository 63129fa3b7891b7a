#pragma once

#include "platform/SyntheticKeyboard.h"

#include <memory>

namespace cantomelle {

class WaylandInputConnection;

// The paste keys through the compositor's virtual keyboard; they go to the surface with the
// keyboard focus. The compositor tells no client what the person holds, so no modifier is
// known to be held.
class WaylandKeyboard final : public SyntheticKeyboard {
public:
    explicit WaylandKeyboard(std::shared_ptr<WaylandInputConnection> connection);

    quint64 modifierFlags() override { return 0; }
    // Nothing without a virtual keyboard, and for the primary selection's paste, which the
    // data control here does not set.
    std::unique_ptr<PreparedPaste> preparePaste(PasteKeys keys) override;

private:
    std::shared_ptr<WaylandInputConnection> m_connection;
};

} // namespace cantomelle
