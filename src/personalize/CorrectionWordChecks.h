#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringView>

namespace cantomelle {

// Two spellings of one word: equal when folded, or at least 4 characters each with at most
// two edits that change at most 40 % of the longer one. Words over 64 characters never are.
bool isNearMissSpelling(QStringView first, QStringView second);

// The spelling is a capitalised word of more than 2 characters that sounds like the original.
bool soundsLikeCapitalisedName(QStringView original, QStringView spelling);

// At least two upper-case characters.
bool hasSeveralCapitals(QStringView word);

// Some scalar is neither a tab, a space separator, a letter, a mark nor one of ' ’ - .
bool hasNonWordCharacters(QStringView text);

// The word at `range` of `text` sits in an e-mail address, a path, a URL or a domain name.
bool looksLikeAddressPart(QStringView text, TextRange range);

// The position `location` of `text`, which follows `before`, begins a sentence: only
// white space and opening marks lie between it and a sentence end, a line break or the start.
bool startsSentence(QStringView before, QStringView text, qsizetype location);

// The first and the last scalar of a text that is not empty; a lone surrogate is itself.
char32_t firstScalar(QStringView text);
char32_t lastScalar(QStringView text);

} // namespace cantomelle
