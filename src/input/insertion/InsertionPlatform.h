#pragma once

#include "platform/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/SecureInput.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/Workspace.h"

#include <functional>

namespace cantomelle {

class InputDiagnostics;
class StyleRuleCatalog;

// The desktop services target capture and insertion work through, owned by the
// composition root.
struct InsertionPlatform {
    AccessibilityClient& accessibility;
    Workspace& workspace;
    SecureInput& secureInput;
    Clipboard& clipboard;
    SyntheticKeyboard& keyboard;
    StyleRuleCatalog& styleRules;
    InputDiagnostics& diagnostics;
    // Pasted keys reach other applications now. Where they do not (a Wayland session without
    // the compositor's data control and virtual keyboard), text goes in only through the
    // field's accessibility, and the clipboard is left alone.
    std::function<bool()> pastes = [] { return true; };
    // The field's accessibility comes before the paste where the field takes text through it
    // (a Wayland session: some toolkits there ignore the modified keys of a virtual keyboard).
    bool writesFirst = false;
};

} // namespace cantomelle
