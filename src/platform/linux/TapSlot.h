#pragma once

#include "platform/AudioEngine.h"

#include <mutex>

namespace cantomelle {

// The one tap of an input node, shared by the main thread, which installs and removes it,
// and the capture thread, which delivers to it. Clearing waits for a delivery in progress,
// so that no buffer reaches a removed tap.
class TapSlot {
public:
    // False when a tap is installed already.
    bool install(AudioTapBlock block);
    void clear();
    bool installed() const;
    // Capture thread: hands the buffer to the tap, when there is one.
    void deliver(const AudioBuffer& buffer);

private:
    mutable std::mutex m_mutex;
    AudioTapBlock m_block;
};

} // namespace cantomelle
