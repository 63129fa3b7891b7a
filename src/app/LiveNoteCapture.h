#pragma once

#include "notecapture/NoteSession.h"
#include "platform/AudioConverter.h"
#include "platform/LiveTranscription.h"
#include "platform/MeetingAudio.h"

#include <memory>

namespace cantomelle {

class AudioHardware;
class AudioInput;
class MeetingSourceSelection;
class SpeechAuthorization;
class UserDefaults;

// The program's live notes: the sound server's meeting capture, the application's choice of
// meeting source, and the factory that makes the note session a new driver for every note, on
// the recorder's audio input and in the speech language of the settings as the note starts.
// The referenced objects must outlive it.
class LiveNoteCapture {
public:
    struct Services {
        AudioInput& input;
        AudioHardware& hardware;
        SpeechAuthorization& permissions;
        UserDefaults& defaults;
        LiveTranscriberSource transcriber;
        AudioConverterFactory makeConverter;
        // None: a both-sides note cannot start.
        std::unique_ptr<MeetingAudio> meetingAudio;
    };

    explicit LiveNoteCapture(Services services);
    ~LiveNoteCapture();

    NoteSessionServices::LiveFactory factory();
    // True while the user’s own pick of a meeting application is open.
    bool choosingMeetingApp() const;
    MeetingSourceSelection* meetingSelection() const { return m_selection.get(); }

private:
    Services m_services;
    std::unique_ptr<MeetingSourceSelection> m_selection;
};

} // namespace cantomelle
