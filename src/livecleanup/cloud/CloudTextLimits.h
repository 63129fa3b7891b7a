#pragma once

#include <QString>

namespace cantomelle {

// Something besides white space and line breaks, at most `maxBytes` of UTF-8 as given, no U+0000.
bool isSendableText(const QString& text, qsizetype maxBytes);
// 1 to 64 UTF-8 bytes, no white space, line break or U+0000 anywhere.
bool isSendableLocale(const QString& locale);

} // namespace cantomelle
