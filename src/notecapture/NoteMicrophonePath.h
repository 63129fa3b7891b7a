#pragma once

#include "platform/AudioBuffer.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace cantomelle {

class AudioMeter;
class NoteAudioPump;
class NoteAudioRelay;
class NoteInputHealth;

// The microphone's tap of a voice note, on the capture thread: stamps each buffer with its
// first frame's place on the capture time line (where capture started plus the frames
// delivered before it, never the moment of delivery, which comes in bursts) and hands it to
// the pump. Takes no lock and allocates nothing.
class NoteMicrophoneTap {
public:
    NoteMicrophoneTap(NoteAudioPump& pump, double startTime) : m_pump(pump), m_startTime(startTime) {}

    void push(const AudioBuffer& buffer);

private:
    NoteAudioPump& m_pump;
    double m_startTime;
    std::int64_t m_delivered = 0;
};

// The pump's consumer of a voice note, on its drain thread: the relay first; only a buffer it
// accepted reaches the meters and marks the microphone alive.
struct NoteMicrophoneConsumer {
    std::shared_ptr<NoteAudioRelay> relay;
    std::shared_ptr<AudioMeter> meter;
    std::shared_ptr<AudioMeter> sourceMeter;
    std::shared_ptr<NoteInputHealth> health;
    std::function<void(std::exception_ptr error)> failed;

    void consume(const AudioBuffer& buffer, double time) const;
};

} // namespace cantomelle
