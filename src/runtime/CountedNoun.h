#pragma once

#include <QString>

namespace cantomelle {

// "1 dictation", "2 dictations": the number in the locale's digits and the form the locale's
// plural rules pick for it ("one" takes `one`, every other category `other`).
QString countedNoun(qint64 count, const QString& one, const QString& other);

} // namespace cantomelle
