#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// Locale identifiers are BCP 47 tags ("de-DE") or the underscore form ("de_DE").

// The lowercase language code ("en" for "en-US"); empty when the identifier has none.
QString localeLanguageCode(const QString& identifier);

// The BCP 47 form of either form ("en-US" for "en_US"); the identifier itself when ICU cannot
// read it.
QString localeLanguageTag(const QString& identifier);

// The name `displayLocale` gives to the locale, e.g. "German (Germany)" for "de-DE" in
// English; none when it knows no name for the locale's language.
std::optional<QString> localeDisplayName(const QString& identifier, const QString& displayLocale);

} // namespace cantomelle
