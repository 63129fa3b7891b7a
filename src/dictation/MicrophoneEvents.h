#pragma once

#include "platform/AudioEngine.h"

#include <QUuid>

namespace cantomelle {

// What the microphone tells the recorder about the dictation `generation`.
class MicrophoneEvents {
public:
    // The microphone captures, its audio held until the engine takes it.
    virtual void opened(const QUuid& generation) = 0;
    // The engine hears the microphone, from its first buffer.
    virtual void listening(const QUuid& generation) = 0;
    virtual void failedToStart(const QUuid& generation, const AudioEngineStartError& error) = 0;
    // The route changed and no microphone could be rebuilt on the new one.
    virtual void routeLost(const QUuid& generation) = 0;

protected:
    ~MicrophoneEvents() = default;
};

} // namespace cantomelle
