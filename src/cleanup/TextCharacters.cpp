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
        return QChar::isUpper(point) || (QChar::toUpper(point) == point && QChar::toLower(point) != point);
    }
    if (character.isEmpty())
        return false;
    const QString text = character.toString();
    return text.toUpper() == text && text.toLower() != text;
}

bool isLineBreak(QStringView character)
{
    if (character.isEmpty())
        return false;
    const char16_t c = character.front().unicode();
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHorizontalWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontalWhitespace(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalWhitespace(text[start]))
        ++start;
    while (end > start && isHorizontalWhitespace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString withFirstCharacterUppercased(const QString& text)
{
    const qsizetype length = firstGraphemeLength(text);
    return text.left(length).toUpper() + text.mid(length);
}

QString withFirstCharacterLowercased(const QString& text)
{
    const qsizetype length = firstGraphemeLength(text);
    return text.left(length).toLower() + text.mid(length);
}

} // namespace cantomelle
