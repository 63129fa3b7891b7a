#pragma once

#include "platform/SyntheticKeyboard.h"

#include <memory>

namespace cantomelle {

class X11Connection;
class X11PasteMarker;

// Synthetic keys through the XTEST extension; they go to the window with the input focus.
// With a marker, every paste is bracketed so that the double tap knows the keys are ours.
class XTestKeyboard final : public SyntheticKeyboard {
public:
    explicit XTestKeyboard(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11PasteMarker> marker = nullptr);

    // The X server offers the XTEST extension.
    static bool extensionPresent(const X11Connection& connection);

    quint64 modifierFlags() override;
    // Control+V, Control+Shift+V for a terminal, or Shift+Insert for the primary selection;
    // nothing without XTEST or the keys.
    std::unique_ptr<PreparedPaste> preparePaste(PasteKeys keys) override;

private:
    std::shared_ptr<X11Connection> m_connection;
    std::shared_ptr<X11PasteMarker> m_marker;
};

} // namespace cantomelle
