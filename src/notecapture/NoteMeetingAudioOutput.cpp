/*
 * Routes each meeting buffer by its source and turns its stream time into seconds since the epoch.
 * The relay comes first and can refuse a buffer, which then reaches neither the tap, the meters
 * nor the health mark.
 */
#include "notecapture/NoteMeetingAudioOutput.h"

#include "dictation/AudioMeter.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteInputHealth.h"
#include "notecapture/NoteSpeakerTap.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

void NoteMeetingAudioOutput::handle(MeetingAudioStream::Output output, const AudioBuffer& buffer,
                                    Seconds firstFrame) const
{
    const NoteSource source
        = output == MeetingAudioStream::Output::app ? NoteSource::meetingApp : NoteSource::microphone;
    // An empty buffer is no failure, but it does not mark its source alive either.
    if (buffer.frameLength() == 0)
        return;
    const double time = (firstFrame - epoch).count();
    if (buffer.frameLength() > largestBuffer || !std::isfinite(time)) {
        failed(std::make_exception_ptr(NoteCaptureError(NoteCaptureFailure::invalidAudio)));
        return;
    }
    // A buffer stamped 0.02 seconds before the epoch is placed at 0. The finite check comes first
    // because this maximum would let a NaN through.
    const double at = std::max(time, 0.0);
    if (const auto relay = relays.find(source); relay != relays.end()) {
        if (const auto failure = relay->second->accept(buffer, at)) {
            failed(std::make_exception_ptr(NoteAudioRelay::Error(*failure)));
            return;
        }
    }
    if (source == NoteSource::meetingApp && speakers)
        speakers->append(buffer, at);
    meter->append(buffer);
    if (const auto sourceMeter = sourceMeters.find(source); sourceMeter != sourceMeters.end())
        sourceMeter->second->append(buffer);
    health->mark(source);
}

} // namespace cantomelle
