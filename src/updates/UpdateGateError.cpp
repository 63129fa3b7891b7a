/*
 * what() keeps the UTF-8 bytes in a member, so its pointer outlives the call.
 */
#include "updates/UpdateGateError.h"

namespace cantomelle {

const char* UpdateGateError::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = text().toUtf8();
    return m_what.constData();
}

} // namespace cantomelle
