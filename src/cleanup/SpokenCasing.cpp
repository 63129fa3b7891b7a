/*
 * Pairs the words of both texts by position, copies the spoken spelling over words with unusual
 * capitals, and then settles the first letter.
 */
#include "cleanup/SpokenCasing.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/EditCheck.h"
#include "cleanup/SpokenContractions.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Text.h"

namespace cantomelle::CleanupRepair {

namespace {

bool startsLowercase(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[0], text[1])
        : text[0].unicode();
    return QChar::isLower(first);
}

} // namespace

QString restoreSpokenCasing(const QString& spoken, const QString& edited)
{
    // Pairing by position relies on both checks: the same words, and as many of them.
    if (!keepsOriginalWords(spoken, edited, true))
        return edited;
    const Words said = keyedWordTokens(spoken);
    const Words written = keyedWordTokens(edited);
    if (said.size() != written.size())
        return edited;
    QString result = edited;
    // Going backwards keeps the ranges of earlier words valid when a replacement differs in
    // length.
    for (qsizetype k = said.size() - 1; k >= 0; --k) {
        if (hasUnusualCapitals(said[k].text))
            result.replace(written[k].range.start, written[k].range.length, said[k].text);
    }
    // A text opening with the spoken "iPhone" returns here, before its first letter could be
    // raised.
    if (!said.isEmpty() && startsLowerWithInnerCapital(said.front().text))
        return result;
    if (startsWithEmailAddress(result) || !startsLowercase(result))
        return result;
    return withFirstCharacterUppercased(result);
}

bool startsLowerWithInnerCapital(QStringView word)
{
    return startsLowercase(word) && containsCapitalLetter(word);
}

} // namespace cantomelle::CleanupRepair
