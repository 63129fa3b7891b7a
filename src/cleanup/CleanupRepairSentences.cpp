/*
 * Answers two questions about a word list and its text: whether a capital is ordinary or belongs
 * to a name, and whether the gap between two words ends a sentence. The capital tests combine the
 * word's shape, fixed word sets and the neighbouring words. The sentence tests read the characters
 * in the gap, with a special case for list markers.
 */
#include "cleanup/CleanupRepairSentences.h"

#include "cleanup/CleanupWordSets.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Text.h"

namespace cantomelle::CleanupRepair {

namespace {

bool joinedByBlanks(const QString& text, const Word& first, const Word& second)
{
    const QStringView gap = gapBetween(text, first, second);
    return !gap.isEmpty() && isSpacesAndTabs(gap);
}

// Accepts a single letter or one to three digits, such as "b" or "12"; "iv" and "2024" are
// refused.
bool isListMarker(const QString& word)
{
    const QList<uint> points = word.toUcs4();
    if (points.size() == 1 && QChar::isLetter(points.front()))
        return true;
    if (points.isEmpty() || points.size() > 3)
        return false;
    for (uint point : points) {
        if (!QChar::isNumber(point))
            return false;
    }
    return true;
}

// Blanks and bullets before the position are skipped, and the start of the text counts as a line
// start.
bool opensItsLine(const QString& text, qsizetype position)
{
    for (qsizetype i = position - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (isLineBreak(QStringView(&c, 1)))
            return true;
        if (c != u' ' && c != u'\t' && c != QChar(0x2022))
            return false;
    }
    return true;
}

} // namespace

// Wants one capital followed only by characters that are not capitals. "Sam" passes; "NASA",
// "iPhone" and the single letter "I" do not.
bool isCapitalized(QStringView word)
{
    qsizetype position = 0;
    qsizetype characters = 0;
    while (position < word.size()) {
        const qsizetype length = firstGraphemeLength(word.mid(position));
        const bool capital = isCapitalLetter(word.mid(position, length));
        if (capital != (characters == 0))
            return false;
        position += length;
        ++characters;
    }
    return characters >= 2;
}

bool isCapitalizedName(const Word& word)
{
    return isCapitalized(word.text) && !functionWords().contains(word.key)
        && !commonSentenceStarters().contains(word.key);
}

bool isPronounI(const Word& word)
{
    return word.key == u"i" || word.key.startsWith(u"i'");
}

bool isArticle(const Word& word)
{
    return word.key == u"the" || word.key == u"a" || word.key == u"an";
}

// Widens from the word in both directions over capitalized neighbours separated only by blanks. A
// comma or line break ends the run.
bool isInNameRun(const Words& words, qsizetype index, const QString& text)
{
    qsizetype first = index;
    while (first > 0 && joinedByBlanks(text, words[first - 1], words[first]) && isCapitalized(words[first - 1].text))
        --first;
    qsizetype last = index;
    while (last + 1 < words.size() && joinedByBlanks(text, words[last], words[last + 1])
           && isCapitalized(words[last + 1].text))
        ++last;
    if (last == first)
        return false;
    for (qsizetype i = first; i <= last; ++i) {
        if (isCapitalizedName(words[i]) && !isPronounI(words[i]))
            return true;
    }
    return false;
}

// True when the capital gives no sign of a name. A capitalized word found in neither word set is
// taken for a name and gives false.
bool hasOrdinaryCapital(const Words& words, qsizetype index, const QString& text)
{
    const Word& word = words[index];
    if (!isCapitalized(word.text))
        return false;
    const std::optional<Word> next = adjacentWord(words, index, 1, text);
    if (functionWords().contains(word.key)) {
        if (isArticle(word) && next && isCapitalizedName(*next))
            return false;
        if (!nameLinkWords().contains(word.key))
            return true;
        return !isInNameRun(words, index, text);
    }
    if (!commonSentenceStarters().contains(word.key))
        return false;
    const std::optional<Word> previous = adjacentWord(words, index, -1, text);
    if (previous && isCapitalizedName(*previous))
        return false;
    // Before a capitalized word that is not a function word, a sentence starter may be part of a
    // name, so its capital is ordinary only if that next word is a starter too.
    if (!next || !isCapitalized(next->text) || functionWords().contains(next->key))
        return true;
    return commonSentenceStarters().contains(next->key);
}

bool gapEndsSentence(QStringView gap)
{
    if (containsLineBreak(gap))
        return true;
    QStringView rest = trimmedHorizontalWhitespace(gap);
    static constexpr QStringView closingMarks = u"\"“”'‘’()[]{}";
    // Closing marks are peeled off to reach the punctuation: a full stop followed by a quotation
    // mark still ends the sentence, a comma does not.
    while (!rest.isEmpty() && closingMarks.contains(rest.back()))
        rest.chop(1);
    return !rest.isEmpty() && QStringView(u".!?").contains(rest.back());
}

bool isSentenceBreak(QStringView gap, const Word& previous, const QString& text)
{
    if (gapEndsSentence(gap))
        return true;
    // In "1) buy milk" the bracket after a marker that opens its line counts as a break; in "see
    // page 2) then" it does not.
    if (trimmedHorizontalWhitespace(gap) != u")")
        return false;
    return isListMarker(previous.text) && opensItsLine(text, previous.range.start);
}

} // namespace cantomelle::CleanupRepair
