/*
 * Compares just the language code, not the whole locale identifier.
 */
#include "cleanup/EnglishLocale.h"

#include "runtime/LocaleNames.h"

namespace cantomelle {

bool isEnglishLocale(const QString& locale)
{
    return localeLanguageCode(locale) == u"en";
}

} // namespace cantomelle
