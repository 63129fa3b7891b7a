/*
 * Chooses the layout for a dictated text by its language, its line breaks and the surface it goes
 * to. Each path returns either the text itself or the result of one layout function.
 */
#include "cleanup/RecordingWritingContext.h"

#include "cleanup/DictationLayout.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/LayoutPatterns.h"

#include <algorithm>

namespace cantomelle {

namespace {

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString RecordingWritingContext::applyLayout(const QString& text, const QString& locale) const
{
    if (!isEnglishLocale(locale))
        return text;
    // Text that has line breaks already is not broken up again; an e-mail still gets its greeting
    // comma.
    if (std::any_of(text.begin(), text.end(), isNewline))
        return surface == WritingSurface::email ? commaAfterGreetingLine(text) : text;
    switch (surface) {
    case WritingSurface::message:
    case WritingSurface::social:
        return breakParagraphCues(text);
    case WritingSurface::email:
        return layOutEmail(text);
    case WritingSurface::plain:
        if (!allowsProseLayout)
            return text;
        // A plain field needs both a greeting and a sign-off to be laid out as an e-mail.
        if (emailGreetingPattern().matches(text) && emailSignOffPattern().matches(text))
            return layOutEmail(text);
        return breakParagraphCues(text);
    case WritingSurface::emailSubject:
    case WritingSurface::notes:
        return text;
    }
    return text;
}

} // namespace cantomelle
