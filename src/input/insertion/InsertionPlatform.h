#pragma once

#include "platform/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/SecureInput.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/Workspace.h"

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
    // Pasted keys reach other applications. Where they do not (a Wayland session), text goes
    // in only through the field's accessibility, and the clipboard is left alone.
    bool pastes = true;
};

} // namespace cantomelle
