#pragma once

#include <QString>

namespace cantomelle {

// True when the locale's language code is exactly "en". Locales are BCP 47 identifiers.
bool isEnglishLocale(const QString& locale);

} // namespace cantomelle
