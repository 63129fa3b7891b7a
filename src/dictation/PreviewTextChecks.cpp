/*
 * Tests two QStrings without changing them, reading whole Unicode scalars where a single QChar
 * could be half of a surrogate pair.
 */
#include "dictation/PreviewTextChecks.h"

#include <QChar>
#include <QList>

namespace cantomelle {

namespace {

// The text must not be empty, since its last unit is read unchecked; addsOnlyEndMark rules that
// out before calling.
char32_t lastScalar(const QString& text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

// Letters include their marks, as the platform's letter set does.
bool isLetterOrDigit(char32_t scalar)
{
    return QChar::isLetter(scalar) || QChar::isMark(scalar) || QChar::isDigit(scalar);
}

} // namespace

bool addsOnlyEndMark(const QString& oldText, const QString& newText)
{
    // The old text must be an exact prefix, case included: "ten" to "ten." passes, "ten" to "Ten."
    // or "ten?!" does not.
    if (oldText.isEmpty() || newText.size() != oldText.size() + 1 || !newText.startsWith(oldText))
        return false;
    const QChar mark = newText.back();
    if (mark != QLatin1Char('.') && mark != QLatin1Char('?') && mark != QLatin1Char('!'))
        return false;
    return isLetterOrDigit(lastScalar(oldText));
}

bool containsNonBaseCharacter(const QString& text)
{
    for (const uint scalar : text.toUcs4()) {
        if (QChar::isMark(scalar))
            return true;
    }
    return false;
}

} // namespace cantomelle
