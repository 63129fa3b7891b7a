/*
 * Maps a cleanup style to a writing surface, and judges by word count and greeting patterns
 * whether an English dictation is shaped like an e-mail.
 */
#include "dictation/EmailShape.h"

#include "cleanup/EnglishLocale.h"
#include "cleanup/LayoutPatterns.h"

namespace cantomelle {

namespace {

qsizetype whitespaceSeparatedWords(const QString& text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            // A word counts at its first character, so runs of spaces add nothing: " hi  Ann "
            // gives 2 and blank text 0.
            inWord = true;
            ++words;
        }
    }
    return words;
}

} // namespace

WritingSurface surfaceForStyle(CleanupStyle style)
{
    switch (style) {
    case CleanupStyle::email:
        return WritingSurface::email;
    case CleanupStyle::message:
        return WritingSurface::message;
    case CleanupStyle::social:
        return WritingSurface::social;
    case CleanupStyle::notes:
        return WritingSurface::notes;
    case CleanupStyle::unchanged:
    case CleanupStyle::light:
        break;
    }
    return WritingSurface::plain;
}

bool isShapedLikeEmail(const QString& text, const QString& locale)
{
    if (!isEnglishLocale(locale))
        return false;
    const qsizetype words = whitespaceSeparatedWords(text);
    // Both patterns are needed here: 12 words without a closing name fall through and fail the
    // limit of 20 below.
    if (words >= 8 && openingGreetingPattern().matches(text) && closingNamePattern().matches(text))
        return true;
    return words >= 20 && namedGreetingPattern().matches(text);
}

} // namespace cantomelle
