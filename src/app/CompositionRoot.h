#pragma once

#include "app/AppPlatform.h"
#include "app/BuiltInStyleRuleCatalog.h"
#include "app/backups/LibraryDialogs.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceServices.h"
#include "context/ContextSharing.h"
#include "context/PersonalContextSharingModel.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/LiveText.h"
#include "dictation/SpeechEngineProbe.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "runtime/NotificationCenter.h"
#include "runtime/TaskHandle.h"
#include "runtime/UserDefaults.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace cantomelle {

class AccessibilityAnnouncer;
class AccountModel;
class BrowserWebSignIn;
struct AccountBannerHooks;
struct AccountViewServices;
class AudioInput;
class CloudEditingProvider;
class ComingUpModel;
class ComingUpSettings;
class DesktopKeybindings;
struct ShortcutRowSources;
class DesktopMotion;
class DoubleTapShortcut;
class HotKey;
class InsertionPlatform;
class LibraryContextHistory;
class LibraryStore;
class NotePanelSession;
struct NotesAIClient;
struct NotesPageAI;
class OwnKeySpeechBackup;
class LiveNoteCapture;
class NoteSession;
class PermissionChecks;
class Permissions;
class Recorder;
class RecordingPanel;
class RecordingSounds;
struct RecorderClosures;
class SecretStore;
class SpeechBackupKeyStore;
class SpeechBackupRouter;
class SpeechHintsDebounce;
class SetupHelperPanel;
class SetupModel;
struct SetupAccountFacts;
struct SetupFactSources;
class SpeechBackupAccount;
class TargetCapture;
class TextEditorOpener;
class TextInsertion;
class Updater;

// Builds every long-lived object of the application once, in a fixed order, and wires them
// with closures that hold their targets weakly. Objects are destroyed in the reverse order.
// The note capture drivers and calendar are not part of this build: the
// closures that would reach them give the answer for a target that is gone.
class CompositionRoot {
public:
    static inline const QString speechAnalyzerOffKey = QStringLiteral("macSpeechAnalyzerOff");
    // What each speech engine gets to answer at the start of a dictation.
    static constexpr Seconds engineDeadline { 1.5 };
    // How long quitting waits for the library's last write.
    static constexpr Seconds writesAtQuit { 3.0 };

    // `presentWindow` brings the workspace window to the front (making one when needed).
    CompositionRoot(AppPlatform platform, std::function<void()> presentWindow);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    UserDefaults& defaults() { return m_defaults; }
    LibraryStore& store() { return *m_store; }
    Recorder& recorder() { return *m_recorder; }
    HotKey& hotKey() { return *m_hotKey; }
    DoubleTapShortcut& doubleTap() { return *m_doubleTap; }
    // The rows of both dictation shortcuts, shown on the Setup page, in Settings and in the
    // guide: in a Wayland session the desktop's own shortcut, and the double tap's limit.
    QWidget* makeShortcutSettings(QWidget* parent);
    QWidget* makeDoubleTapSettings(QWidget* parent);
    QWidget* makeShortcutRoadLine(QWidget* parent);
    // The desktop, not the program, hears the shortcut in this session.
    bool desktopOwnsShortcut() const { return m_platform.shortcutOwner != ShortcutOwner::application; }
    NoteSession& notes() { return *m_notes; }
    // The one client of the backend's cleanup, gate and notes functions.
    CloudEditingProvider& cloudProvider() { return *m_cloudProvider; }
    // The one account model; unconfigured without a usable backend.
    AccountModel& account() { return *m_account; }
    const NotesAIClient& notesAI() const { return *m_notesAI; }
    // What every account page is given: the browser sign-in, Google's token request, the
    // phone section.
    AccountViewServices accountViewServices();
    // The Sync page, built again for each presentation of the sync model: the account's Sync
    // sub-page and the setup guide's Sync sheet show it.
    QWidget* makeSyncView(QWidget* parent);
    // The link route's hook: true when a browser sign-in waited for the link.
    bool offerWebSignIn(const QUrl& url);
    // Hands an opened recording or share link to the note session; false when it is not one.
    bool openRecording(const QUrl& url);
    // Removes what waits in the share inbox for no import, sparing the items in use.
    void pruneShareInbox();
    PendingClipboardRestore& clipboardRecovery() { return m_clipboardRestore; }
    // Puts the text on the clipboard, leaving a kept clipboard kept; true when it is there.
    bool copyText(const QString& text);
    const LinuxInputServices& inputServices() const { return m_services; }
    // The floating capsule shown while dictating, made on first use.
    RecordingPanel& recordingPanel();
    // The one model of what dictation needs from the desktop, made (and read) on first use.
    Permissions& permissions();
    // The guided setup's state, made on first use.
    SetupModel& setupModel();
    // What a refresh of the setup's facts reads besides the permissions.
    SetupFactSources setupFactSources() const;
    void refreshSetupFacts();
    // The panel that says how to turn accessibility on, made on first use.
    SetupHelperPanel& setupHelperPanel();
    // What opens the try-it page, made on first use; none when the platform gives none.
    TextEditorOpener* textEditorOpener();

    // When the window is shown: the double tap takes its key and speed from the defaults,
    // and from then on follows every change of them.
    void applyDoubleTap();
    // The desktop's reduce-motion setting, shared by the capsule and the workspace windows.
    DesktopMotion& desktopMotion();
    // The page of each workspace section and the Settings page's groups, shared by every
    // workspace window.
    WorkspacePages& workspacePages() { return m_workspacePages; }
    // What the workspace windows share, over the capsule, the permissions, the setup model, the
    // note session and the account.
    WorkspaceServices workspaceServices();

    // Today's and tomorrow's meetings from the desktop calendar, made on first use.
    ComingUpModel& comingUp();
    // The update gate, made once on first use and never rebuilt: off stays off until the next
    // launch.
    Updater& updater();

    // Once the program is ready: loads ahead what the first dictation would wait for.
    void warmUp();
    // Whether a dictation's start still waits for a speech engine's answer: its check, or the
    // load of the decoder it borrows.
    bool engineAnswersPending() const;

private:
    void buildStore();
    // The backend configuration and the one keyring of the program.
    void buildSecrets();
    // The cloud editing provider over the backend's functions and the notes-off memory, with
    // no session, consent or renewer.
    void buildCloudProvider();
    // The notes AI client over the cloud provider, with the consent transport when the
    // publishable key may be sent.
    void buildNotesAI();
    // The Settings card that turns notes AI on or off for the signed-in account.
    void buildNotesAISettingsCard();
    // What the Notes page needs for notes AI: the client, the access that follows the account
    // and the speech language.
    std::optional<NotesPageAI> notesPageAI();
    // The account model over the backend, the keyring and the defaults; it renews the cloud
    // provider's session and hears of wakes and activation.
    void buildAccount();
    std::shared_ptr<SpeechBackupAccount> speechBackupAccount() const;
    SetupAccountFacts accountFacts() const;
    AccountBannerHooks accountBannerHooks();
    // The Account section's page.
    void buildAccountPages();
    // The Context page's sharing function: none unless a sharing transport and the account's
    // session both exist.
    PersonalContextSharingModel::Source contextSharing() const;
    // A new dictation's sync origin: the account model's sync model, reached weakly.
    void connectHistoryOrigin();
    // The sync model's bindings over the store, the writing preferences and the recent emoji.
    void buildSyncBindings();
    // The sync model follows the program's activity and the store's local changes.
    void watchSyncActivity();
    // The Account page's Sync sub-page: the account storage section over the sync model.
    // The speech backup's router over the OpenAI key and the account, and its launch check.
    void buildSpeechBackup();
    // The recorder's backup transcription and readiness over the router, held weakly.
    void connectSpeechBackup(RecorderClosures& closures);
    QWidget* makeSpeechBackupSettings(QWidget* parent);
    void buildRecorder();
    // The engines' hints from the dictionary, handed at warm-up and after the library changes.
    void buildSpeechHints();
    void buildInsertion();
    void buildAudio();
    void buildLiveNoteCapture();
    void buildNoteSession();
    NoteFileDriver::Factory noteImportFactory();
    void gateDictationStart();
    void clearNoteImport();
    void buildHotKey();
    // The pages of the workspace sections that this build has, and the Settings page's groups.
    void buildWorkspacePages();
    // The Setup page: the permission checks, the setup steps, the shortcut and capsule settings.
    void buildSetupPage();
    // The Settings page's cards that this build has.
    void buildSettingsCards();
    // The capsule's settings, shown on the Setup page and in Settings, with previews of the cues.
    QWidget* makeRecordingControls(QWidget* parent);
    ShortcutRowSources shortcutRowSources();
    // The calendar's switch in Settings and its meetings in Notes.
    void buildCalendar();
    std::function<QWidget*(QWidget* parent)> comingUpSection();
    void noteMicrophoneOpened();
    void noteConfirmedInsertions();
    void buildDoubleTap();
    // The older engine's check may still run on its own thread; it must not outlive us.
    void waitForEngineThreads();

    AppPlatform m_platform;
    std::function<void()> m_presentWindow;
    UserDefaults m_defaults;
    NotificationCenter m_notifications;
    std::unique_ptr<SpellChecker> m_spellChecker;
    std::unique_ptr<AccessibilityAnnouncer> m_announcer;
    std::unique_ptr<LibraryStore> m_store;
    // The personal context's view of the store's history.
    std::unique_ptr<LibraryContextHistory> m_contextHistory;
    BackendConfiguration m_backend;
    std::unique_ptr<SecretStore> m_secrets;
    // Shared: a dictation's recording provider holds it.
    std::shared_ptr<CloudEditingProvider> m_cloudProvider;
    std::unique_ptr<NotesAIClient> m_notesAI;
    std::unique_ptr<AccountModel> m_account;
    // The way to the account's sharing service. No such service is configured, so nothing
    // assigns it and the Context page offers no sharing.
    std::optional<ContextShareTransport> m_contextShareTransport;
    std::unique_ptr<BrowserWebSignIn> m_webSignIn;
    std::shared_ptr<SpeechBackupAccount> m_speechBackupAccount;
    std::shared_ptr<SpeechBackupKeyStore> m_backupKeys;
    std::unique_ptr<OwnKeySpeechBackup> m_ownKeyBackup;
    std::shared_ptr<SpeechBackupRouter> m_speechBackup;

    LinuxInputServices m_services;
    BuiltInStyleRuleCatalog m_styleRules;
    DeliveryReceipt m_receipt;
    InputDiagnostics m_diagnostics;
    std::unique_ptr<InsertionPlatform> m_insertionPlatform;
    std::unique_ptr<TargetCapture> m_capture;
    PendingClipboardRestore m_clipboardRestore;
    std::unique_ptr<TextInsertion> m_insertion;
    std::unique_ptr<SoundOutput> m_soundOutput;
    std::unique_ptr<HapticPerformer> m_haptics;
    std::unique_ptr<RecordingSounds> m_sounds;
    LiveText m_liveText;
    std::unique_ptr<AudioHardware> m_audioHardware;
    std::unique_ptr<AudioInput> m_audioInput;
    std::unique_ptr<SpeechAuthorization> m_permissions;
    std::unique_ptr<PermissionChecks> m_permissionChecks;
    std::unique_ptr<LanguageModel> m_languageModel;
    // Shared by the recorder and the language settings.
    SpeechRecognizerFactory m_olderEngine;
    SpeechEngineProbe<std::shared_ptr<SpeechRecognizer>> m_engineProbe;
    std::unique_ptr<Recorder> m_recorder;
    TaskHandle<void> m_finishingStoppedDictation;
    std::unique_ptr<SpeechHintsDebounce> m_speechHints;
    std::unique_ptr<LiveNoteCapture> m_liveCapture;
    std::unique_ptr<NoteSession> m_notes;
    std::unique_ptr<NotePanelSession> m_panelNotes;
    std::unique_ptr<HotKey> m_hotKey;
    std::unique_ptr<DoubleTapShortcut> m_doubleTap;
    std::unique_ptr<DesktopKeybindings> m_desktopKeybindings;
    bool m_doubleTapApplied = false;
    std::unique_ptr<DesktopMotion> m_desktopMotion;
    std::unique_ptr<RecordingPanel> m_recordingPanel;
    std::unique_ptr<Permissions> m_setupPermissions;
    std::unique_ptr<SetupModel> m_setupModel;
    // When a dictation's words were last confirmed in their field, seconds since 2001.
    std::optional<double> m_lastConfirmedInsertion;
    std::unique_ptr<SetupHelperPanel> m_setupHelper;
    std::unique_ptr<TextEditorOpener> m_textEditorOpener;
    std::unique_ptr<ComingUpSettings> m_comingUpSettings;
    std::unique_ptr<ComingUpModel> m_comingUp;
    std::unique_ptr<Updater> m_updater;
    WorkspacePages m_workspacePages;
    std::unique_ptr<LibraryDialogs> m_libraryDialogs = std::make_unique<QtLibraryDialogs>();
};

} // namespace cantomelle
