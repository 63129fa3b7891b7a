#pragma once

#include "platform/Accessibility.h"

#include <QString>

namespace cantomelle {

// Whether an insertion may keep a dictation from running into the word before the caret.
enum class JoiningSpace { never, whenJoined };

// `text` as it goes into a field holding `value` with the caret at `range`: with one space
// in front when the caret follows a letter, a digit or a closing mark and `text` begins
// with a letter or a digit. A selection, the start of the field or a line, and white space
// before the caret leave it as it is.
QString textJoinedToField(const QString& value, AccessibilityRange range, const QString& text);

} // namespace cantomelle
