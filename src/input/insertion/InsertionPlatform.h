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
};

} // namespace cantomelle
