#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/AsyncStream.h"

#include <optional>

namespace cantomelle {

// One buffer of audio for the newer speech engine, in the engine's audio format. With a start
// time (seconds on the caller's timeline) the engine's results are placed on that timeline:
// audio from this buffer on is taken to begin there.
struct AnalyzerInput {
    AudioBufferPtr buffer;
    std::optional<double> start;
};

using AnalyzerInputStream = AsyncStream<AnalyzerInput>;

} // namespace cantomelle
