#include "runtime/StoredText.h"

#include "runtime/Text.h"

namespace cantomelle {

StoredText StoredText::fromUtf8(QByteArray utf8)
{
    if (!utf8.isValidUtf8())
        return StoredText(QString::fromUtf8(utf8));
    StoredText text;
    text.m_utf8 = std::move(utf8);
    return text;
}

bool textEquals(const StoredText& a, const StoredText& b)
{
    if (a == b)
        return true;
    // Different ASCII texts stay different in any normal form.
    if (a.isAscii() && b.isAscii())
        return false;
    return textEquals(a.toString(), b.toString());
}

} // namespace cantomelle
