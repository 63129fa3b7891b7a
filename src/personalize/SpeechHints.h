#pragma once

#include <QStringList>

namespace cantomelle {

// Recognition hints from the dictionary: phrases of 1 to 6 words joined by single spaces,
// in composed form, under 65 scalars, without control characters, each once (compared
// lower-cased). The first 20 learned spellings come first, then the dictionary phrases in
// speech-priority order, then the other learned spellings; at most `cap` hints.
QStringList speechHintsFromWords(
    const QStringList& dictionaryPhrases, const QStringList& learnedPhrases, qsizetype cap);

} // namespace cantomelle
