/*
 * Tests and changes text by character for the cleanup passes. Capital letters and first-character
 * case changes work on whole grapheme clusters, so a base letter and its combining accent stay
 * together. Line breaks and blanks are tested by single UTF-16 units.
 */
#include "cleanup/TextCharacters.h"

#include "runtime/Text.h"

namespace cantomelle {

bool isCapitalLetter(QStringView character)
{
    const bool singlePoint = character.size() == 1
        || (character.size() == 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate());
    if (singlePoint) {
        const char32_t point = character.size() == 1 ? character[0].unicode()
                                                     : QChar::surrogateToUcs4(character[0], character[1]);
        // The second half catches cased symbols such as "Ⓐ" that are not in the uppercase letter
        // category. A digit fails it, because its lowercase form is itself.
        return QChar::isUpper(point) || (QChar::toUpper(point) == point && QChar::toLower(point) != point);
    }
    if (character.isEmpty())
        return false;
    const QString text = character.toString();
    // Handles clusters of several code points, such as "E" with a combining accent: uppercasing
    // leaves it as it is and lowercasing changes it.
    return text.toUpper() == text && text.toLower() != text;
}

bool containsCapitalLetter(QStringView text)
{
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype length = firstGraphemeLength(text.mid(position));
        if (isCapitalLetter(text.mid(position, length)))
            return true;
        position += length;
    }
    return false;
}

bool isLineBreak(QStringView character)
{
    if (character.isEmpty())
        return false;
    const char16_t c = character.front().unicode();
    // Only the first unit counts, so the cluster "\r\n" is a line break too.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool containsLineBreak(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.mid(i, 1)))
            return true;
    }
    return false;
}

bool isSpacesAndTabs(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

bool isHorizontalWhitespace(QChar c)
{
    // The tab is named separately because its category is control, not space separator; a no-break
    // space is covered by the category.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontalWhitespace(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalWhitespace(text[start]))
        ++start;
    // Stopping at start makes an all-blank text give an empty view instead of a negative length.
    while (end > start && isHorizontalWhitespace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString withFirstCharacterUppercased(const QString& text)
{
    const qsizetype length = firstGraphemeLength(text);
    // The length is measured on the original text, so the rest is cut correctly even if the first
    // character grows: "ßa" becomes "SSa".
    return text.left(length).toUpper() + text.mid(length);
}

QString withFirstCharacterLowercased(const QString& text)
{
    const qsizetype length = firstGraphemeLength(text);
    return text.left(length).toLower() + text.mid(length);
}

} // namespace cantomelle
