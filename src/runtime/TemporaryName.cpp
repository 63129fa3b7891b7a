/*
 * Unlinks an unrenamed file through the folder descriptor, which must still be open then.
 */
#include "runtime/TemporaryName.h"

#include <fcntl.h>
#include <unistd.h>

namespace cantomelle {

TemporaryName::~TemporaryName()
{
    if (!m_renamed)
        ::unlinkat(m_folder, m_name.constData(), 0);
}

} // namespace cantomelle
