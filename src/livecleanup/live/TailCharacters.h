#pragma once

#include <QStringView>

#include <vector>

// Character tests of the tail's text operations. A character is a user-perceived character;
// letter, digit and white space are the properties of its first scalar.
namespace cantomelle::tail {

// A letter or a digit, as the word pattern counts them (\p{L}, \p{N}).
bool isLetterOrDigit(QStringView character);
bool isWhitespace(QStringView character);
// Some scalar of the character is a combining mark.
bool hasCombiningMark(QStringView character);
bool isLetterDigitOrMark(QStringView character);

// The UTF-16 offsets at which the characters of a text begin, and its length last.
std::vector<qsizetype> characterStarts(QStringView text);

// The offset after the white space that begins at `from`.
qsizetype skipWhitespace(QStringView text, qsizetype from);

} // namespace cantomelle::tail
