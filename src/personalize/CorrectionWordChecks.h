#pragma once

#include <QStringView>

namespace cantomelle {

// Two spellings of one word: equal when folded, or at least 4 characters each with at most
// two edits that change at most 40 % of the longer one. Words over 64 characters never are.
bool isNearMissSpelling(QStringView first, QStringView second);

// The spelling is a capitalised word of more than 2 characters that sounds like the original.
bool soundsLikeCapitalisedName(QStringView original, QStringView spelling);

// At least two upper-case characters.
bool hasSeveralCapitals(QStringView word);

} // namespace cantomelle
