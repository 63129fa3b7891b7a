/*
 * Puts a space before a dictation that would otherwise run into the word before the caret. It
 * looks at the whole character on each side of the caret, joining surrogate pairs first.
 */
#include "input/insertion/JoiningSpace.h"

#include <QStringView>

namespace cantomelle {

namespace {

const QStringView kClosingMarks = u".,;:!?)]}\u201D\u2019\"";

bool isLetterOrDigit(char32_t character)
{
    return QChar::isLetter(character) || QChar::isDigit(character);
}

// The character that ends `text`, whole when it is a surrogate pair; 0 for an empty text.
char32_t lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const QChar last = text.back();
    if (last.isLowSurrogate() && text.size() > 1 && text.at(text.size() - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(text.size() - 2), last);
    return last.unicode();
}

char32_t firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.front();
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.unicode();
}

} // namespace

QString textJoinedToField(const QString& value, AccessibilityRange range, const QString& text)
{
    // The location is checked here because taking the first part of the value requires it to be
    // within the text.
    if (range.length != 0 || range.location <= 0 || range.location > value.size())
        return text;
    const char32_t before = lastCharacter(QStringView(value).first(qsizetype(range.location)));
    // Without the 0xFFFF test, U+1002E would be cut to 0x2E and pass for a full stop.
    const bool endsAWord
        = isLetterOrDigit(before) || (before <= 0xFFFF && kClosingMarks.contains(QChar(char16_t(before))));
    // After "Hello." with the caret at 6, "world" becomes " world", while ", then" stays as it is.
    if (!endsAWord || !isLetterOrDigit(firstCharacter(text)))
        return text;
    return QLatin1Char(' ') + text;
}

} // namespace cantomelle
