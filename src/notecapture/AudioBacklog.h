#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/CancelToken.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace cantomelle {

// Counts the frames of buffers handed to a reader and not yet let go: a buffer wrapped here
// counts until its last holder drops it. Any thread.
class AudioBacklog {
public:
    AudioBacklog();

    // The same buffer, counted while alive.
    AudioBufferPtr counted(std::shared_ptr<AudioBuffer> buffer) const;
    std::int64_t frames() const;
    // Blocks until fewer than `limit` frames are held, or throws Cancelled once `token` is.
    void waitBelow(std::int64_t limit, const CancelToken& token) const;

private:
    struct State {
        std::mutex lock;
        std::condition_variable released;
        std::int64_t frames = 0;
    };
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
