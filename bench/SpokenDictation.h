#pragma once

#include "platform/AudioBuffer.h"

#include <memory>
#include <vector>

namespace cantomelle::test {
class FakeAudioEngine;
}

namespace cantomelle::bench {

// Debian's recordings one after another, cut at `seconds`, in the microphone's buffers.
std::vector<std::shared_ptr<AudioBuffer>> spokenDictation(double seconds);
// Plays the buffers from a thread of its own at `speed` times real time, as the microphone's
// thread would, while the main loop runs.
void playSpoken(test::FakeAudioEngine& microphone, const std::vector<std::shared_ptr<AudioBuffer>>& buffers,
    double speed);

} // namespace cantomelle::bench
