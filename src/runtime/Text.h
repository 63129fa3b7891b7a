#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace cantomelle {

// Unicode canonical equivalence: equal when their NFC forms are equal.
bool textEquals(const QString& a, const QString& b);
// Absent equals only absent.
bool textEquals(const std::optional<QString>& a, const std::optional<QString>& b);
// Element by element, in order.
bool textEquals(const std::vector<QString>& a, const std::vector<QString>& b);

qsizetype utf8Length(QStringView text);

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(QStringView text);

// The first `count` user-perceived characters, never cutting one apart.
QString prefixGraphemes(const QString& text, qsizetype count);

// Words as the platform's by-word enumeration finds them: runs of letters, digits, kana or
// ideographs. Spaces and punctuation are not words.
qsizetype countWords(QStringView text);

// UTF-16 length of the first or the last user-perceived character; 0 for an empty text.
qsizetype firstGraphemeLength(QStringView text);
qsizetype lastGraphemeLength(QStringView text);

// The user-perceived characters of the text, in order.
std::vector<QStringView> characters(QStringView text);

// Case tests of one user-perceived character: a single scalar by its Uppercase or Lowercase
// property; several scalars when one case mapping leaves them as they are and the other
// changes them.
bool isUpperCaseCharacter(QStringView character);
bool isLowerCaseCharacter(QStringView character);
// Some character of the text is upper case.
bool containsUpperCase(QStringView text);

// Case- and diacritic-insensitive form, as the POSIX English locale folds text.
QString foldCaseAndDiacritics(const QString& text);

// Never leaves half of a surrogate pair at the cut.
QString prefixUtf16(const QString& text, qsizetype maxUnits);

} // namespace cantomelle
