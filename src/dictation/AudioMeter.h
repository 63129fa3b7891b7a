#pragma once

#include "platform/AudioBuffer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace cantomelle {

// A short history of input levels from 0 to 1: a ring of 12, each level covering at least a
// twentieth of a second. The audio thread appends buffers; the main thread reads the levels.
class AudioMeter {
public:
    static constexpr std::size_t kLevelCount = 12;

    // Never fails; allocates nothing.
    void append(const AudioBuffer& buffer);
    // The 12 levels, oldest first.
    std::vector<float> levels() const;
    // The latest level; 0 before the first.
    float newestLevel() const;
    void reset();

private:
    mutable std::mutex m_lock;
    std::array<float, kLevelCount> m_levels{};
    std::size_t m_next = 0;
    double m_sum = 0;
    std::int64_t m_frames = 0;
};

} // namespace cantomelle
