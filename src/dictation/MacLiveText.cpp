/*
 * Skips an equal text and stores a new one before signalling.
 */
#include "dictation/MacLiveText.h"

namespace cantomelle {

void MacLiveText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

} // namespace cantomelle
