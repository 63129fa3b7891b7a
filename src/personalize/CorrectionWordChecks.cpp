#include "personalize/CorrectionWordChecks.h"

#include "personalize/PhoneticWordKeys.h"
#include "runtime/Text.h"

#include <optional>

namespace cantomelle {

namespace {

constexpr std::size_t kLongestWord = 64;

// The folded word as a list of characters.
std::vector<QString> foldedCharacters(QStringView word)
{
    const QString folded = foldCaseAndDiacritics(word.toString());
    std::vector<QString> list;
    for (QStringView character : characters(folded))
        list.push_back(character.toString());
    return list;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029 || u == 0x0B || u == 0x0C;
}

bool isAlphanumeric(char32_t scalar)
{
    return QChar::isLetterOrNumber(scalar);
}

// Steps backwards from `position` (exclusive) through `text`: true at a sentence end or a
// line break, false at another character, none when the start was reached.
std::optional<bool> sentenceEdgeBefore(QStringView text, qsizetype position)
{
    static constexpr QStringView opening = u"\"\u201C\u2018'([{";
    static constexpr QStringView ends = u".!?\u2026";
    for (qsizetype i = position - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c.isSurrogate())
            return false;
        if (isLineBreak(c) || ends.contains(c))
            return true;
        if (c.isSpace() || opening.contains(c))
            continue;
        return false;
    }
    return std::nullopt;
}

} // namespace

bool isNearMissSpelling(QStringView first, QStringView second)
{
    const std::vector<QString> a = foldedCharacters(first);
    const std::vector<QString> b = foldedCharacters(second);
    if (a.size() > kLongestWord || b.size() > kLongestWord)
        return false;
    if (a == b)
        return true;
    if (a.size() < 4 || b.size() < 4)
        return false;
    const std::size_t longer = std::max(a.size(), b.size());
    if (longer - std::min(a.size(), b.size()) > 2)
        return false;
    const int distance = DictionaryNearMatch::editDistance(a, b);
    return distance <= 2 && double(distance) / double(longer) <= 0.4;
}

bool soundsLikeCapitalisedName(QStringView original, QStringView spelling)
{
    const std::vector<QStringView> list = characters(spelling);
    if (list.size() <= 2 || !isUpperCaseCharacter(list.front()))
        return false;
    return DictionaryNearMatch::soundDistance(original, spelling) <= 0.5
        && DictionaryNearMatch::skeleton(DictionaryNearMatch::sound(original))
        == DictionaryNearMatch::skeleton(DictionaryNearMatch::sound(spelling));
}

bool hasSeveralCapitals(QStringView word)
{
    int capitals = 0;
    for (QStringView character : characters(word)) {
        if (isUpperCaseCharacter(character) && ++capitals >= 2)
            return true;
    }
    return false;
}

char32_t firstScalar(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.front().unicode();
}

char32_t lastScalar(QStringView text)
{
    const qsizetype n = text.size();
    if (n > 1 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text.back().unicode();
}

bool hasNonWordCharacters(QStringView text)
{
    static constexpr std::u32string_view joiners = U"'\u2019-.";
    for (const char32_t scalar : DictionaryNearMatch::scalars(text)) {
        const QChar::Category category = QChar::category(scalar);
        const bool wordCharacter = scalar == u'\t' || category == QChar::Separator_Space || QChar::isLetter(scalar)
            || QChar::isMark(scalar) || joiners.find(scalar) != std::u32string_view::npos;
        if (!wordCharacter)
            return true;
    }
    return false;
}

bool looksLikeAddressPart(QStringView text, TextRange range)
{
    const qsizetype start = std::max<qsizetype>(0, range.start - 1);
    const qsizetype end = std::min(text.size(), range.end() + 1);
    const QStringView around = text.mid(start, end - start);
    if (around.contains(u'@') || around.contains(u'/') || around.contains(u':'))
        return true;
    if (range.start >= 2 && text[range.start - 1] == u'.' && isAlphanumeric(lastScalar(text.first(range.start - 1))))
        return true;
    return text.size() - range.end() >= 2 && text[range.end()] == u'.'
        && isAlphanumeric(firstScalar(text.mid(range.end() + 1)));
}

bool startsSentence(QStringView before, QStringView text, qsizetype location)
{
    if (const std::optional<bool> edge = sentenceEdgeBefore(text, location))
        return *edge;
    return sentenceEdgeBefore(before, before.size()).value_or(true);
}

} // namespace cantomelle
