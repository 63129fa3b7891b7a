#include "platform/linux/TapSlot.h"

namespace cantomelle {

bool TapSlot::install(AudioTapBlock block)
{
    std::lock_guard lock(m_mutex);
    if (m_block)
        return false;
    m_block = std::move(block);
    return true;
}

void TapSlot::clear()
{
    std::lock_guard lock(m_mutex);
    m_block = nullptr;
}

bool TapSlot::installed() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_block);
}

void TapSlot::deliver(const AudioBuffer& buffer)
{
    // Held for the whole delivery: a clear returns only once it is over.
    std::lock_guard lock(m_mutex);
    if (m_block)
        m_block(buffer);
}

} // namespace cantomelle
