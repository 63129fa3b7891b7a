#pragma once

#include <QString>

namespace cantomelle {

// The new text is the old one with a single ".", "?" or "!" added after a letter or digit:
// a cleanup of the old text still serves it.
bool addsOnlyEndMark(const QString& oldText, const QString& newText);

// Some Unicode scalar of the text is a combining mark; false for the empty text.
bool containsNonBaseCharacter(const QString& text);

} // namespace cantomelle
