/*
 * Decides whether a text or a locale identifier may be sent, counting UTF-8 bytes rather than
 * characters.
 */
#include "livecleanup/cloud/CloudTextLimits.h"

#include "runtime/Text.h"

namespace cantomelle {

bool isSendableText(const QString& text, qsizetype maxBytes)
{
    // Trimming serves only the emptiness test; the size counts surrounding white space too.
    return !text.trimmed().isEmpty() && utf8Length(text) <= maxBytes && !text.contains(QChar(u'\0'));
}

bool isSendableLocale(const QString& locale)
{
    if (locale.isEmpty() || utf8Length(locale) > 64)
        return false;
    for (const QChar c : locale) {
        if (c.isSpace() || c == QChar(u'\0'))
            return false;
    }
    return true;
}

} // namespace cantomelle
