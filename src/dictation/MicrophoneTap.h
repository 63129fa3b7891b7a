#pragma once

#include "dictation/AudioInput.h"
#include "dictation/AudioTap.h"
#include "platform/AudioHardware.h"

#include <memory>

namespace cantomelle {

class AudioMeter;
class BackupAudio;
class CapturePerformance;
class RecognitionFeed;
class StartAudioHold;

// What a dictation's tap hands each buffer to, fixed when the tap is installed.
struct TapContext {
    std::shared_ptr<RecognitionFeed> feed;
    std::shared_ptr<AudioMeter> meter;
    // Only when the backup audio is captured from the start of the dictation.
    std::shared_ptr<BackupAudio> backupAudio;
    std::shared_ptr<CapturePerformance> performance;
    // Until the engine is chosen: it takes the buffers in place of the feed.
    std::shared_ptr<StartAudioHold> hold;
};

// Seconds since boot, read on any thread without locking.
double systemUptime();

// The tap callback, on the capture thread: feed first, then meter and backup audio, then the
// timings. Touches nothing but the context's objects and never waits for the main thread.
void handleTapBuffer(const AudioBuffer& buffer, const TapContext& context);

// Installs the 1,024-frame tap on bus 0 that runs `handleTapBuffer` with the context.
Result<void, AudioTap::Failure> installMicrophoneTap(AudioInputNode& node, const AudioFormat& format,
                                                        TapContext context);

// The device the node's unit reads now, or 0.
std::uint32_t currentInputDeviceID(const AudioInputNode& node);

// Why the microphone did not open, with the recorder's status and panel texts.
enum class MicrophoneFailure { inputNotApplied, noUsableFormat, tapRefused, engineDidNotStart };
QString microphoneFailureState(MicrophoneFailure failure);
QString microphoneFailureNotice(MicrophoneFailure failure);

struct OpenedMicrophone {
    std::shared_ptr<AudioEngine> engine;
    QString deviceName;
};

// Builds an engine on the chosen input with the tap installed, trying the tap twice, each time
// on a new engine (the engine is not started). Logs each refusal and the device opened.
Result<OpenedMicrophone, MicrophoneFailure> openMicrophoneTap(AudioHardware& hardware, AudioInput& input,
                                                                    const TapContext& context);

} // namespace cantomelle
