#pragma once

#include "dictation/MacAudioInput.h"
#include "dictation/MacAudioTap.h"
#include "platform/AudioHardware.h"

#include <memory>

namespace cantomelle {

class MacAudioMeter;
class MacBackupAudio;
class MacCapturePerformance;
class MacRecognitionFeed;

// What a dictation's tap hands each buffer to, fixed when the tap is installed.
struct MacTapContext {
    std::shared_ptr<MacRecognitionFeed> feed;
    std::shared_ptr<MacAudioMeter> meter;
    // Only when the backup audio is captured from the start of the dictation.
    std::shared_ptr<MacBackupAudio> backupAudio;
    std::shared_ptr<MacCapturePerformance> performance;
};

// Seconds since boot, read on any thread without locking.
double systemUptime();

// The tap callback, on the capture thread: feed first, then meter and backup audio, then the
// timings. Touches nothing but the context's objects and never waits for the main thread.
void handleTapBuffer(const AudioBuffer& buffer, const MacTapContext& context);

// Installs the 1,024-frame tap on bus 0 that runs `handleTapBuffer` with the context.
Result<void, MacAudioTap::Failure> installMicrophoneTap(AudioInputNode& node, const AudioFormat& format,
                                                        MacTapContext context);

// The device the node's unit reads now, or 0.
std::uint32_t currentInputDeviceID(const AudioInputNode& node);

// Why the microphone did not open, with the recorder's status and panel texts.
enum class MacMicrophoneFailure { inputNotApplied, noUsableFormat, tapRefused, engineDidNotStart };
QString microphoneFailureState(MacMicrophoneFailure failure);
QString microphoneFailureNotice(MacMicrophoneFailure failure);

struct MacOpenedMicrophone {
    std::unique_ptr<AudioEngine> engine;
    QString deviceName;
};

// Builds an engine on the chosen input with the tap installed, trying the tap twice, each time
// on a new engine (the engine is not started). Logs each refusal and the device opened.
Result<MacOpenedMicrophone, MacMicrophoneFailure> openMicrophoneTap(AudioHardware& hardware, MacAudioInput& input,
                                                                    const MacTapContext& context);

} // namespace cantomelle
