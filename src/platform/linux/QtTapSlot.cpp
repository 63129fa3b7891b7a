#include "platform/linux/QtTapSlot.h"

namespace cantomelle {

bool QtTapSlot::install(AudioTapBlock block)
{
    std::lock_guard lock(m_mutex);
    if (m_block)
        return false;
    m_block = std::move(block);
    return true;
}

void QtTapSlot::clear()
{
    std::lock_guard lock(m_mutex);
    m_block = nullptr;
}

bool QtTapSlot::installed() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_block);
}

void QtTapSlot::deliver(const AudioBuffer& buffer)
{
    // Held for the whole delivery: a clear returns only once it is over.
    std::lock_guard lock(m_mutex);
    if (m_block)
        m_block(buffer);
}

} // namespace cantomelle
