#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/AsyncStream.h"

namespace cantomelle {

// One buffer of audio for the newer speech engine, in the engine's audio format.
struct AnalyzerInput {
    AudioBufferPtr buffer;
};

using AnalyzerInputStream = AsyncStream<AnalyzerInput>;

} // namespace cantomelle
