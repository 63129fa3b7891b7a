#pragma once

#include <QString>

#include <optional>

namespace cantomelle::test {

// What a plain AT-SPI client finds as an application's focused element.
struct FocusedElementRead {
    QString role;
    QString text;
    bool editable = false;
    // A window of the application is active: it is the one in front.
    bool windowActive = false;
};

// Finds the application of `pid` on the accessibility bus, asks it for its focused element
// through its collection interface or else walks its tree (at most `nodeLimit` shown
// elements, read afresh) to the element holding the focused state, then
// reads its role and text, with libatspi alone and none of the program's layers. Call it on
// an accessibility thread (libatspi is not thread-safe); it ends early once its caller gave
// up. Nothing when no element of that application has the focus.
std::optional<FocusedElementRead> readFocusedElement(qint64 pid, int nodeLimit = 5000);

// Whether a shown element named `name` is in a window of the application of `pid` (the
// program's capsule, by its waveform's name). The same thread and bound.
bool showsElementNamed(qint64 pid, const QString& name, int nodeLimit = 5000);

} // namespace cantomelle::test
