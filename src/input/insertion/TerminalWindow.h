#pragma once

#include "input/insertion/Target.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/Workspace.h"

#include <optional>

namespace cantomelle {

class StyleRuleCatalog;

// The paste keys of a terminal that shows the desktop no accessibility at all, known by the
// class of its window; nothing for any other window.
std::optional<PasteKeys> pasteKeysOfTerminalWindow(const RunningApplication& application);

// The destination of such a terminal: no element and no text, its command line classified
// by its application's rule when `classifies`.
Target terminalWindowTarget(const StyleRuleCatalog& rules, const RunningApplication& application, PasteKeys keys,
    QUuid captureID, bool classifies);

} // namespace cantomelle
