/*
 * Carries microphone audio in two steps: the tap stamps buffers and pushes them to the pump, and
 * the consumer passes them to the relay, the meters and the health mark.
 */
#include "notecapture/NoteMicrophonePath.h"

#include "dictation/AudioMeter.h"
#include "notecapture/NoteAudioPump.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteInputHealth.h"

#include <algorithm>

namespace cantomelle {

void NoteMicrophoneTap::push(const AudioBuffer& buffer)
{
    const double rate = buffer.format().sampleRate;
    // With a start of 0.5 and 48,000 frames delivered at 48,000 Hz, the next buffer is stamped
    // 1.5. The count grows only afterwards, so the stamp is that of the first frame.
    const double time = rate > 0 ? m_startTime + double(m_delivered) / rate : m_startTime;
    m_delivered += buffer.frameLength();
    m_pump.push(buffer, std::max(time, 0.0));
}

void NoteMicrophoneConsumer::consume(const AudioBuffer& buffer, double time) const
{
    if (const auto failure = relay->accept(buffer, time)) {
        failed(std::make_exception_ptr(NoteAudioRelay::Error(*failure)));
        return;
    }
    meter->append(buffer);
    if (sourceMeter)
        sourceMeter->append(buffer);
    health->mark(NoteSource::microphone);
}

} // namespace cantomelle
