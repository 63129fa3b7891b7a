/*
 * Keeps a running count of audio frames still held by readers. counted() adds a buffer's frames
 * and ties their removal to the returned pointer's deleter, which wakes waitBelow() to test its
 * limit again.
 */
#include "notecapture/AudioBacklog.h"

namespace cantomelle {

AudioBacklog::AudioBacklog() : m_state(std::make_shared<State>()) {}

AudioBufferPtr AudioBacklog::counted(std::shared_ptr<AudioBuffer> buffer) const
{
    const std::int64_t frames = buffer->frameLength();
    {
        std::lock_guard guard(m_state->lock);
        m_state->frames += frames;
    }
    // The deleter holds the buffer and the count: the last holder's drop releases both.
    return AudioBufferPtr(buffer.get(), [state = m_state, held = buffer, frames](const AudioBuffer*) mutable {
        // The buffer is let go before its frames leave the count.
        held.reset();
        {
            std::lock_guard guard(state->lock);
            state->frames -= frames;
        }
        state->released.notify_all();
    });
}

std::int64_t AudioBacklog::frames() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->frames;
}

void AudioBacklog::waitBelow(std::int64_t limit, const CancelToken& token) const
{
    // Taking and dropping the lock keeps a cancellation from falling between the waiter's test and
    // its sleep, where the wake would be lost.
    CancelRegistration wake(token, [state = m_state] {
        { std::lock_guard guard(state->lock); }
        state->released.notify_all();
    });
    std::unique_lock guard(m_state->lock);
    m_state->released.wait(guard, [&] { return m_state->frames < limit || token.isCancelled(); });
    token.throwIfCancelled();
}

} // namespace cantomelle
