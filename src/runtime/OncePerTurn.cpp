#include "runtime/OncePerTurn.h"

#include "runtime/MainThread.h"

#include <utility>

namespace cantomelle {

void OncePerTurn::request()
{
    if (std::exchange(m_posted, true))
        return;
    postToMain([owner = m_owner, self = this] {
        // The owner holds this: gone with it.
        if (!owner)
            return;
        self->m_posted = false;
        self->m_work();
    });
}

} // namespace cantomelle
