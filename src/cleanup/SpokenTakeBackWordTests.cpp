/*
 * Classifies words for the take-back rules, in two layers. The character tests read the start or
 * the whole of a text by code point, so a character stored as a surrogate pair is judged as one.
 * The key tests combine them with the shared word sets and expect lowercase keys, since the set
 * lookups are exact. Only the month test also looks at a token's original spelling.
 */
#include "cleanup/SpokenTakeBackWordTests.h"

#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Text.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

char32_t firstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // A lone surrogate is not combined; it falls through and is returned as its own value.
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

template <typename Test> bool allCodePoints(QStringView text, Test test)
{
    // An empty text passes whatever the test is, so isNumericOnly and isDigitsOnly are true for
    // it, while containsNumeric, which negates the result, is false.
    for (const char32_t c : text.toUcs4()) {
        if (!test(c))
            return false;
    }
    return true;
}

} // namespace

bool startsWithUppercase(QStringView text)
{
    // Needs no check for empty text, because isCapitalLetter returns false for an empty view.
    return isCapitalLetter(text.left(firstGraphemeLength(text)));
}

bool startsWithLowercase(QStringView text)
{
    return !text.isEmpty() && QChar::isLower(firstCodePoint(text));
}

bool startsWithNumeric(QStringView text)
{
    return !text.isEmpty() && QChar::isNumber(firstCodePoint(text));
}

bool startsWithDigit(QStringView text)
{
    return !text.isEmpty() && QChar::isDigit(firstCodePoint(text));
}

bool containsNumeric(QStringView text)
{
    return !allCodePoints(text, [](char32_t c) { return !QChar::isNumber(c); });
}

bool isNumericOnly(QStringView text)
{
    return allCodePoints(text, [](char32_t c) { return QChar::isNumber(c); });
}

bool isDigitsOnly(QStringView text)
{
    return allCodePoints(text, [](char32_t c) { return QChar::isDigit(c); });
}

QStringView afterLeadingNumerals(QStringView key)
{
    qsizetype i = 0;
    while (i < key.size()) {
        const char32_t c = firstCodePoint(key.mid(i));
        if (!QChar::isNumber(c))
            break;
        // The index counts UTF-16 units, so a numeral outside the basic plane advances it by two.
        // For "21st" it stops at 2 and the view "st" is returned, which points into the key's own
        // storage.
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return key.mid(i);
}

bool isOrdinalSuffix(QStringView rest)
{
    return rest.isEmpty() || rest == u"st" || rest == u"nd" || rest == u"rd" || rest == u"th";
}

bool isHesitation(const QString& key)
{
    return hesitationWords().contains(key);
}

bool isNegation(const QString& key)
{
    return negationWords().contains(key) || key.endsWith(u"n't");
}

bool isVerbLike(const QString& key)
{
    return commonVerbs().contains(key) || isNegation(key) || endsInContraction(key);
}

bool isNumberKey(const QString& key)
{
    // Wider than isDigitNumberKey: "½" is a number but no decimal digit, so it passes here and not
    // there.
    return startsWithNumeric(key) || numberWords().contains(key);
}

bool isDigitNumberKey(const QString& key)
{
    return startsWithDigit(key) || numberWords().contains(key);
}

bool isPlainWord(const QString& key)
{
    return !nonContentWords().contains(key) && !commonVerbs().contains(key) && !isNegation(key)
        && !reportingWords().contains(key) && !numberWords().contains(key) && !connectiveWords().contains(key)
        && !endsInContraction(key) && !startsWithDigit(key);
}

bool isMonthToken(const Token& token)
{
    if (!monthNames().contains(token.key))
        return false;
    // The key has lost its case, so the capital is read from the text: "May" passes, "may" does
    // not, and "june" passes either way.
    return !ambiguousMonthNames().contains(token.key) || startsWithUppercase(token.text);
}

} // namespace cantomelle::SpokenTakeBack
