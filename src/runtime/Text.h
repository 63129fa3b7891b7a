#pragma once

#include <QString>
#include <QStringView>

namespace cantomelle {

// Unicode canonical equivalence: equal when their NFC forms are equal.
bool textEquals(const QString& a, const QString& b);

qsizetype utf8Length(QStringView text);

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(QStringView text);

// Case- and diacritic-insensitive form, as the POSIX English locale folds text.
QString foldCaseAndDiacritics(const QString& text);

// Never leaves half of a surrogate pair at the cut.
QString prefixUtf16(const QString& text, qsizetype maxUnits);

} // namespace cantomelle
