#include "runtime/OptionalStoredText.h"

namespace cantomelle {

OptionalStoredText::OptionalStoredText(StoredText text) : m_text(std::move(text))
{
    // QByteArray("") is empty and not null.
    if (m_text.utf8().isNull())
        m_text = StoredText::fromUtf8(QByteArray(""));
}

const StoredText& OptionalStoredText::value() const
{
    if (!has_value())
        throw std::bad_optional_access();
    return m_text;
}

bool textEquals(const OptionalStoredText& a, const OptionalStoredText& b)
{
    return a.has_value() == b.has_value() && (!a || textEquals(*a, *b));
}

} // namespace cantomelle
