#pragma once

#include "notecapture/NoteSource.h"
#include "platform/MeetingAudio.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace cantomelle {

class AudioMeter;
class NoteAudioRelay;
class NoteInputHealth;
class NoteSpeakerTap;

// Takes the meeting stream's buffers on its thread, one at a time: each goes to its source's
// relay, the application's also to the speaker tap, then to the meters, and marks its source
// alive. A bad buffer is reported and dropped; the next one is handled as usual.
struct NoteMeetingAudioOutput {
    static constexpr std::uint32_t largestBuffer = 32'768;

    // Where the capture time line starts.
    Seconds epoch{0};
    // Copies of the driver's maps, holding the same objects.
    std::map<NoteSource, std::shared_ptr<NoteAudioRelay>> relays;
    std::shared_ptr<AudioMeter> meter;
    std::shared_ptr<NoteInputHealth> health;
    std::map<NoteSource, std::shared_ptr<AudioMeter>> sourceMeters;
    std::shared_ptr<NoteSpeakerTap> speakers;
    std::function<void(std::exception_ptr error)> failed;

    void handle(MeetingAudioStream::Output output, const AudioBuffer& buffer, Seconds firstFrame) const;
};

} // namespace cantomelle
