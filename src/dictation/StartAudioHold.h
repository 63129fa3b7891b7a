#pragma once

#include "platform/AudioBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace cantomelle {

class RecognitionFeed;

// The microphone's buffers from the shortcut until the dictation's engine, destination and
// permissions have answered: held as captured, then handed to the engine's feed in order, after
// which each buffer passes straight on; or dropped whole when the start fails. `append` runs on
// the audio thread, the rest on the main thread.
class StartAudioHold {
public:
    // At most `limitSeconds` are held; later buffers are dropped until the hand-over.
    explicit StartAudioHold(double limitSeconds);

    void append(const AudioBuffer& buffer);
    // Replays what is held into `feed`, then passes every later buffer to it.
    void handOver(std::shared_ptr<RecognitionFeed> feed);
    // Forgets what is held and drops every later buffer.
    void discard();

    double heldSeconds() const;
    bool handedOver() const;

private:
    const double m_limitSeconds;
    mutable std::mutex m_lock;
    std::vector<AudioBufferPtr> m_held;
    double m_heldSeconds = 0;
    std::shared_ptr<RecognitionFeed> m_feed;
    bool m_discarded = false;
};

} // namespace cantomelle
