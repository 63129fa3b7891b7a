#pragma once

#include "app/FloatingWindowsChoice.h"
#include "input/shortcuts/ShortcutOwner.h"
#include "net/BackendConfiguration.h"
#include "net/HttpTrust.h"
#include "notecapture/NoteFileDriver.h"
#include "shareinbox/ShareInbox.h"
#include "personalize/WritingPreferenceStore.h"
#include "platform/AudioConverter.h"
#include "platform/DesktopKeybindings.h"
#include "platform/LiveTranscription.h"
#include "platform/SpeechRecognizer.h"
#include "platform/linux/LinuxInputServices.h"

#include <QString>
#include <QUrl>

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

class AccessibilityAnnouncer;
class AudioHardware;
class CodeSignature;
class ColorSchemeSource;
class HapticPerformer;
class LanguageModel;
class MeetingAudio;
class PermissionChecks;
class SecretStore;
class SoundOutput;
class SpeechAuthorization;
class SpellChecker;
class TextEditorOpener;
class UpdateFramework;
class UserDefaults;

// Where the composition root takes its platform layers and files from: the Linux layers in
// the program, fakes and a temporary folder in tests. The root calls each factory once.
struct AppPlatform {
    QString defaultsFile;
    QString libraryFile;
    // The temporary folder of note imports, emptied at every launch.
    QString noteImportFolder;
    // Where the clipboard saved during a paste waits on disk for a launch after a crash; none:
    // it is kept in memory only.
    std::optional<QString> keptClipboardFile;
    // Where shared recordings wait; none: shared recordings are not waiting anywhere.
    std::optional<ShareInbox> shareInbox;
    WritingPreferenceLocation writingPreferences;
    // With --input-diagnostic the input trail is also logged.
    bool inputDiagnosticLogging = false;
    // The hosted backend as built; tests give a loopback one.
    BackendConfiguration backend;
    // What the exchanges trust beside the system's authorities: nothing in the program.
    HttpTrust httpTrust;
    // Where the own-key speech backup sends recordings; none: that route sends nothing.
    std::optional<QUrl> openAIOrigin;
    // The build's "CantomelleSignInWithGoogle" and "CantomelleGoogleClientID", typed.
    QVariantMap signInSettings;
    // Where the update gate downloads and unpacks: a private folder on disk, not in RAM.
    QString updateFolder;

    std::function<std::unique_ptr<SpellChecker>()> makeSpellChecker;
    // The user's keyring.
    std::function<std::unique_ptr<SecretStore>()> makeSecretStore;
    // Calls `woke` whenever the machine wakes from sleep, for as long as `context` lives; none:
    // waking is not watched.
    std::function<void(QObject* context, std::function<void()> woke)> watchWake;
    // None: nothing is announced.
    std::function<std::unique_ptr<AccessibilityAnnouncer>()> makeAnnouncer;
    std::function<LinuxInputServices()> makeInputServices;
    std::function<std::unique_ptr<SoundOutput>()> makeSoundOutput;
    std::function<std::unique_ptr<HapticPerformer>()> makeHaptics;
    // What opens the try-it page in a text editor; none: nothing opens it.
    std::function<std::unique_ptr<TextEditorOpener>()> makeTextEditorOpener;
    std::function<std::unique_ptr<AudioHardware>()> makeAudioHardware;
    std::function<std::unique_ptr<SpeechAuthorization>()> makePermissions;
    // What the setup reads of the desktop; given the input services and the audio hardware made
    // before it.
    std::function<std::unique_ptr<PermissionChecks>(UserDefaults&, const LinuxInputServices&, AudioHardware&)>
        makePermissionChecks;
    std::function<std::unique_ptr<LanguageModel>()> makeLanguageModel;
    // The newer engine's source when it is not switched off.
    std::function<LiveTranscriberSource()> makeNewerEngine;
    std::function<SpeechRecognizerFactory()> makeOlderEngine;
    // The engine of live notes; none: live notes are refused.
    std::function<LiveTranscriberSource()> makeNoteEngine;
    // The sound server's meeting capture, given the input services made before it; none or
    // nothing made: a both-sides note cannot start.
    std::function<std::unique_ptr<MeetingAudio>(const LinuxInputServices&)> makeMeetingAudio;
    // The locales the older engine has a model for; safe to call on any thread.
    std::function<std::vector<QString>()> supportedSpeechLocales;
    // Loads what the engines keep warm; called once the program is ready.
    std::function<void()> warmUpSpeechEngines;
    // The dictionary's recognition hints for the engines to prepare off the dictation's path;
    // a dictation that passes hints listens with the list prepared last. None: hints unused.
    std::function<void(QStringList)> prepareSpeechHints;
    // True while a thread of the engines is still loading for a dictation or a note that
    // waits for it; a warm-up that nobody waits for yet is not waited out at quit.
    std::function<bool()> speechEngineLoadAwaited;
    // At quit: answers what still waits for the engines with nothing, so that it ends.
    std::function<void()> dismissSpeechEngineWaits;
    AudioConverterFactory makeConverter;
    // What the update gate checks an unpacked update with, and the update framework it stands
    // before: on Linux neither exists.
    std::function<std::shared_ptr<const CodeSignature>()> makeCodeSignature;
    std::function<std::unique_ptr<UpdateFramework>()> makeUpdateFramework;
    // What imported recordings are read, extracted and transcribed with (the staging folder is
    // `noteImportFolder`); none: imports are refused.
    std::function<NoteFileDriverServices()> makeNoteImport;
    // Who hears the dictation shortcut in this session, the command a desktop's own shortcut
    // runs, and the desktop's shortcut settings where the program can add one (GNOME); none
    // elsewhere.
    ShortcutOwner shortcutOwner = ShortcutOwner::application;
    QString toggleDictationCommand;
    std::function<std::unique_ptr<DesktopKeybindings>()> makeDesktopKeybindings;
    // How the capsule and the edge launcher show in this session.
    FloatingWindowsChoice floatingWindows;
    // The desktop's light-or-dark preference; none: the program keeps its dark look.
    std::function<std::unique_ptr<ColorSchemeSource>()> makeColorSchemeSource;
};

// The real desktop: X11 and AT-SPI, the sound server, Hunspell, pocketsphinx, the user's folders.
AppPlatform linuxAppPlatform(const QStringList& arguments);

} // namespace cantomelle
