/*
 * Keeps the first audio of a capture until a recognition feed exists, then passes audio straight
 * through. One lock guards all state, so `append`, `handOver` and `discard` may come from
 * different threads.
 */
#include "dictation/StartAudioHold.h"

#include "dictation/AudioBufferOps.h"
#include "dictation/RecognitionFeed.h"

namespace cantomelle {

StartAudioHold::StartAudioHold(double limitSeconds) : m_limitSeconds(limitSeconds) {}

void StartAudioHold::append(const AudioBuffer& buffer)
{
    const std::lock_guard lock(m_lock);
    if (m_discarded)
        return;
    if (m_feed) {
        m_feed->append(buffer);
        return;
    }
    const double rate = buffer.format().sampleRate;
    const double seconds = rate > 0 ? double(buffer.frameLength()) / rate : 0;
    // A buffer that does not fit is dropped whole and the earlier audio stays. With a limit of 10
    // and 9 seconds held, 2 more are refused, though a later 1 still fits.
    if (m_heldSeconds + seconds > m_limitSeconds)
        return;
    // The capture reuses its buffer after the callback.
    if (std::shared_ptr<AudioBuffer> copy = copyAudioBuffer(buffer)) {
        m_held.push_back(std::move(copy));
        m_heldSeconds += seconds;
    }
}

void StartAudioHold::handOver(std::shared_ptr<RecognitionFeed> feed)
{
    const std::lock_guard lock(m_lock);
    // The first feed wins, and after `discard` none is accepted.
    if (m_discarded || m_feed || !feed)
        return;
    // Under the lock, so that no buffer of the capture overtakes the held ones.
    for (const AudioBufferPtr& buffer : m_held)
        feed->append(*buffer);
    // `m_heldSeconds` is kept, so `heldSeconds` still tells how much was handed over.
    m_held.clear();
    m_feed = std::move(feed);
}

void StartAudioHold::discard()
{
    const std::lock_guard lock(m_lock);
    m_discarded = true;
    m_held.clear();
    m_heldSeconds = 0;
    m_feed.reset();
}

double StartAudioHold::heldSeconds() const
{
    const std::lock_guard lock(m_lock);
    return m_heldSeconds;
}

bool StartAudioHold::handedOver() const
{
    const std::lock_guard lock(m_lock);
    return m_feed != nullptr;
}

} // namespace cantomelle
