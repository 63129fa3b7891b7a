#pragma once

#include "platform/AudioBuffer.h"

namespace cantomelle {

// Where the recognition feed hands live audio for the older speech engine. `append` is a
// constant-time hand-off (the engine decodes on its own thread), so the feed may call it under
// its lock for a whole replay without holding up the audio thread.
class RecognitionSink {
public:
    virtual ~RecognitionSink() = default;

    virtual void append(AudioBufferPtr buffer) = 0;
    // No more audio follows.
    virtual void endAudio() = 0;
};

} // namespace cantomelle
