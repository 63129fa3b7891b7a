#pragma once

#include "cleanup/SpokenTakeBackToken.h"

#include <QStringView>

namespace cantomelle::SpokenTakeBack {

// Character tests of a word. Capitals are tested per user-perceived character
// (isCapitalLetter); the other tests look at code points.
bool startsWithUppercase(QStringView text);
bool startsWithLowercase(QStringView text);
// A numeric character is any Unicode number (\p{N}); a digit is a decimal digit (\p{Nd}).
bool startsWithNumeric(QStringView text);
bool startsWithDigit(QStringView text);
bool containsNumeric(QStringView text);
bool isNumericOnly(QStringView text);
bool isDigitsOnly(QStringView text);
// The key with its leading numeric characters dropped ("5pm" → "pm").
QStringView afterLeadingNumerals(QStringView key);
// "", "st", "nd", "rd" or "th": what may follow the digits of one spoken number.
bool isOrdinalSuffix(QStringView rest);

// Key tests.
bool isHesitation(const QString& key);
// In negationWords or ending in "n't".
bool isNegation(const QString& key);
// A verb, a negation or a contraction: no part of a noun or time phrase.
bool isVerbLike(const QString& key);
// Begins with a numeric character or is a number word.
bool isNumberKey(const QString& key);
// Begins with a digit or is a number word.
bool isDigitNumberKey(const QString& key);
// A word that carries content of its own: no function word, verb, negation, reporting,
// number or connective word, no contraction.
bool isPlainWord(const QString& key);
// A month name; march, may and august only when written with a capital.
bool isMonthToken(const Token& token);

} // namespace cantomelle::SpokenTakeBack
