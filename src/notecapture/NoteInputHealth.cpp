/*
 * Keeps the clock reading of each source's latest good buffer, so a source that falls silent shows
 * as a growing age.
 */
#include "notecapture/NoteInputHealth.h"

namespace cantomelle {

void NoteInputHealth::mark(NoteSource source)
{
    // Read before locking, which keeps the lock short.
    const Seconds now = clock().now();
    std::lock_guard guard(m_lock);
    m_last[source] = now;
}

std::optional<double> NoteInputHealth::age(NoteSource source) const
{
    const Seconds now = clock().now();
    std::lock_guard guard(m_lock);
    const auto last = m_last.find(source);
    if (last == m_last.end())
        return std::nullopt;
    return (now - last->second).count();
}

} // namespace cantomelle
