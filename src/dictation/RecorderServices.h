#pragma once

#include "dictation/SpeechEngineProbe.h"
#include "platform/AudioConverter.h"
#include "platform/LiveTranscription.h"
#include "platform/SpeechRecognizer.h"
#include "runtime/Clock.h"

#include <memory>

namespace cantomelle {

class AudioHardware;
class InputDiagnostics;
class LanguageModel;
class AudioInput;
class BackupAudio;
class CapturePerformance;
class DeliveryReceipt;
class LiveText;
class SpeechAuthorization;
class RecordingSounds;
class LibraryStore;
class PendingClipboardRestore;
class SecureInput;
class StoppedDictationFile;
class UserDefaults;
class Workspace;

// The long-lived objects a recorder works with. The composition root owns every referenced
// object and keeps it alive as long as the recorder.
struct RecorderServices {
    LibraryStore& store;
    UserDefaults& defaults;
    // The one receipt of the process.
    DeliveryReceipt& receipt;
    PendingClipboardRestore& clipboardRestore;
    InputDiagnostics& diagnostics;
    RecordingSounds& sounds;
    // The live preview, shared with the live-text line.
    LiveText& liveText;
    AudioInput& audioInput;
    AudioHardware& audioHardware;
    SpeechAuthorization& permissions;
    Workspace& workspace;
    SecureInput& secureInput;
    // The on-device model of the two cleaners.
    LanguageModel& languageModel;
    // The shared check of the older engine.
    SpeechEngineProbe<std::shared_ptr<SpeechRecognizer>>& engineProbe;
    std::shared_ptr<BackupAudio> backupAudio;
    // Where a dictation stopped before any words came keeps its audio; none keeps nothing.
    std::shared_ptr<StoppedDictationFile> stoppedDictations;
    // The first dictation's; every microphone start makes a new one.
    std::shared_ptr<CapturePerformance> capturePerformance;
    // Where the newer engine comes from: the off source when it is switched off.
    LiveTranscriberSource liveTranscriber;
    AudioConverterFactory makeConverter;
    // What each engine gets to answer at start.
    Seconds engineDeadline { 1.5 };
};

} // namespace cantomelle
