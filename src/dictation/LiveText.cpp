/*
 * Stores the text before it emits, so slots reading `text()` see it.
 */
#include "dictation/LiveText.h"

namespace cantomelle {

void LiveText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

} // namespace cantomelle
