#pragma once

#include "dictation/MacSpeechEngineProbe.h"
#include "platform/AudioConverter.h"
#include "platform/MacLiveTranscription.h"
#include "platform/SpeechRecognizer.h"
#include "runtime/Clock.h"

#include <memory>

namespace cantomelle {

class AudioHardware;
class InputDiagnostics;
class LanguageModel;
class MacAudioInput;
class MacBackupAudio;
class MacCapturePerformance;
class MacDeliveryReceipt;
class MacLiveText;
class MacPermissions;
class MacRecordingSounds;
class MacStore;
class PendingClipboardRestore;
class SecureInput;
class UserDefaults;
class Workspace;

// The long-lived objects a recorder works with. The composition root owns every referenced
// object and keeps it alive as long as the recorder.
struct RecorderServices {
    MacStore& store;
    UserDefaults& defaults;
    // The one receipt of the process.
    MacDeliveryReceipt& receipt;
    PendingClipboardRestore& clipboardRestore;
    InputDiagnostics& diagnostics;
    MacRecordingSounds& sounds;
    // The live preview, shared with the live-text line.
    MacLiveText& liveText;
    MacAudioInput& audioInput;
    AudioHardware& audioHardware;
    MacPermissions& permissions;
    Workspace& workspace;
    SecureInput& secureInput;
    // The on-device model of the two cleaners.
    LanguageModel& languageModel;
    // The shared check of the older engine.
    MacSpeechEngineProbe<std::shared_ptr<SpeechRecognizer>>& engineProbe;
    std::shared_ptr<MacBackupAudio> backupAudio;
    // The first dictation's; every microphone start makes a new one.
    std::shared_ptr<MacCapturePerformance> capturePerformance;
    // Where the newer engine comes from: the off source when it is switched off.
    MacLiveTranscriberSource liveTranscriber;
    AudioConverterFactory makeConverter;
    // What each engine gets to answer at start.
    Seconds engineDeadline { 1.5 };
};

} // namespace cantomelle
