#pragma once

#include <QString>
#include <QStringView>

namespace cantomelle {

// Character tests of the cleanup passes. A character is a user-perceived character
// (grapheme cluster), as the passes' rules speak of them.

// Uppercase: a single code point with the uppercase property, or a cased character that
// equals its own uppercase form.
bool isCapitalLetter(QStringView character);

// Some character of the text is a capital letter.
bool containsCapitalLetter(QStringView text);

// Its first code point is U+000A to U+000D, U+0085, U+2028 or U+2029.
bool isLineBreak(QStringView character);

// Some character of the text is a line break.
bool containsLineBreak(QStringView text);

// Nothing but spaces (U+0020) and tabs; true for an empty text.
bool isSpacesAndTabs(QStringView text);

// A space separator or a tab: white space that is no line break.
bool isHorizontalWhitespace(QChar c);

// Trims white space that is no line break from both ends.
QStringView trimmedHorizontalWhitespace(QStringView text);

// The text with its first character replaced by its upper- or lowercase form, which may
// be longer than one character.
QString withFirstCharacterUppercased(const QString& text);
QString withFirstCharacterLowercased(const QString& text);

} // namespace cantomelle
