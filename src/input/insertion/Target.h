#pragma once

#include "input/insertion/CleanupContext.h"
#include "platform/Accessibility.h"
#include "platform/SyntheticKeyboard.h"

#include <QUuid>

namespace cantomelle {

// The insertion destination of one dictation, captured at start and again at stop;
// insertion trusts nothing else.
struct Target {
    qint64 pid = 0;
    ElementRef element;
    // At most `maximumFieldLength` UTF-16 units.
    QString value;
    // Within `value`.
    AccessibilityRange range;
    QUuid captureID;
    CleanupContext cleanupContext;
    // The field takes several lines (a text area or a web area), as read at capture.
    bool multiline = false;
    // Set for a terminal window that shows no accessibility: there is no element, the text
    // goes in by these keys and cannot be read back.
    std::optional<PasteKeys> windowPasteKeys;
};

// The focused field, read on demand.
struct FocusedField {
    qint64 pid = 0;
    ElementRef element;
    CleanupContext context;
};

} // namespace cantomelle
