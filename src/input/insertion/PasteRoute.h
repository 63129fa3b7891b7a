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

PasteRoute pasteRouteForField(InsertionPlatform& platform, const RunningApplication& application,
                              AccessibilityElement& element);

// True when secure keyboard entry is held by a live application other than `processIdentifier`.
bool secureInputHeldByOtherApp(InsertionPlatform& platform, qint64 processIdentifier);

} // namespace cantomelle
