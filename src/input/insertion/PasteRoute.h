#pragma once

#include "input/insertion/InsertionPlatform.h"

namespace cantomelle {

// How a paste may reach a focused field.
enum class PasteRoute {
    keyboard, // the paste keys
    terminal, // the paste keys of a terminal
    menu,     // the application's Edit > Paste item, pressed through accessibility
    blocked,  // no paste may be made
};

// Secure keyboard entry as the paste route sees it, read on the main thread.
struct SecureInputState {
    bool enabled = false;
    // Held by a live application other than the destination's.
    bool heldByOther = false;
};
SecureInputState secureInputState(InsertionPlatform& platform, qint64 processIdentifier);

// Reads only the element, so it may run on the accessibility thread.
PasteRoute pasteRouteForField(const SecureInputState& secureInput, const RunningApplication& application,
                              AccessibilityElement& element);

// True when secure keyboard entry is held by a live application other than `processIdentifier`.
bool secureInputHeldByOtherApp(InsertionPlatform& platform, qint64 processIdentifier);

} // namespace cantomelle
