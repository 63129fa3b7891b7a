/*
 * Keeps the buffers and counts the ends of audio that a feed hands over, under one mutex, so a
 * test can look while another thread still feeds.
 */
#pragma once

#include "platform/RecognitionSink.h"

#include <mutex>
#include <vector>

namespace cantomelle::test {

// Records what the feed hands over.
class FakeRecognitionSink final : public RecognitionSink {
public:
    void append(AudioBufferPtr buffer) override
    {
        std::lock_guard lock(m_lock);
        m_buffers.push_back(std::move(buffer));
    }
    void endAudio() override
    {
        std::lock_guard lock(m_lock);
        ++m_ends;
    }

    std::vector<AudioBufferPtr> buffers() const
    {
        std::lock_guard lock(m_lock);
        // A copy taken under the lock: buffers appended later do not show in it.
        return m_buffers;
    }
    int ends() const
    {
        std::lock_guard lock(m_lock);
        return m_ends;
    }

private:
    mutable std::mutex m_lock;
    std::vector<AudioBufferPtr> m_buffers;
    int m_ends = 0;
};

} // namespace cantomelle::test
