/*
 * Builds the program's long-lived objects in one fixed order and ties them together with
 * callbacks. Each build step relies on what earlier ones made: the recorder takes the store, the
 * note session asks the recorder whether it may start, and the shortcuts toggle the recorder. The
 * recording panel, the setup objects and the desktop motion are made on first request instead.
 * Many callbacks hold their target through a QPointer, because the destructor takes the objects
 * down one by one and lets cancelled work end in between.
 */
#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "accountui/AccountView.h"
#include "platform/linux/BrowserWebSignIn.h"
#include "app/ContextPage.h"
#include "app/NotePanelSession.h"
#include "app/NotesPage.h"
#include "app/PersonalizePages.h"
#include "app/SpeechHintsDebounce.h"
#include "app/backups/LibraryBackupGroups.h"
#include "app/workspace/HistoryPages.h"
#include "context/LibraryContextHistory.h"
#include "dictation/AudioInput.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/Recorder.h"
#include "dictation/RecorderStandardClosures.h"
#include "dictation/StoppedDictationFile.h"
#include "dictation/StoppedDictationRecovery.h"
#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupKeyStore.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "recordingpanel/CopyTextToClipboard.h"
#include "recordingfeedback/RecordingFeatureSettings.h"
#include "recordingpanel/RecordingPanel.h"
#include "recordingpanel/RecordingPanelView.h"
#include "recordingfeedback/RecordingSounds.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutRoad.h"
#include "livecleanup/final/FinalCleanup.h"
#include "notes/ai/NotesAIClient.h"
#include "livecleanup/live/RecorderLiveCleanup.h"
#include "app/LiveNoteCapture.h"
#include "notecapture/NoteSession.h"
#include "recordingpanel/CapturePanelSwitch.h"
#include "notecapture/views/CaptureSourceMenu.h"
#include "notes/ComingUpModel.h"
#include "notes/ComingUpSettings.h"
#include "platform/AccessibilityAnnouncer.h"
#include "platform/AudioHardware.h"
#include "platform/HapticPerformer.h"
#include "platform/PermissionChecks.h"
#include "platform/SecretStore.h"
#include "platform/LanguageModel.h"
#include "platform/SoundOutput.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/MainThread.h"
#include "platform/SpellChecker.h"
#include "platform/TextEditorOpener.h"
#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/views/SetupHelperPanel.h"
#include "store/LibraryError.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStore.h"
#include "ui/DesktopMotion.h"
#include "updates/Updater.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <chrono>
#include <thread>

namespace cantomelle {

namespace {

// Throws when the store is gone, the note is blank or the commit fails.
QCoro::Task<void> storeNote(QPointer<LibraryStore> store, SavedNote note)
{
    if (!store)
        throw LibraryFailure(LibraryError::unavailable);
    QCoro::Task<void> saving = store->saveNote(std::move(note));
    co_await saving;
}

} // namespace

// The defaults and diagnostics initializers read m_platform after the parameter has been moved
// into it. Members are initialized in declaration order, so m_platform has to stay declared ahead
// of both.
CompositionRoot::CompositionRoot(AppPlatform platform, std::function<void()> presentWindow)
    : m_platform(std::move(platform)),
      m_presentWindow(std::move(presentWindow)),
      m_defaults(m_platform.defaultsFile),
      m_receipt([] { return clock().now().count(); }),
      m_diagnostics(m_platform.inputDiagnosticLogging, [this](int code, const QUuid& id) {
          m_receipt.recordEvent(code, id.isNull() ? std::nullopt : std::optional(id));
      })
{
    // Moving a step means checking what it dereferences. buildRecorder also fills m_services and
    // the audio objects, which the hot key, the note capture and the pages use;
    // buildLiveNoteCapture comes before buildNoteSession, which takes its factory;
    // gateDictationStart needs both the recorder and the notes; buildDoubleTap connects to the hot
    // key.
    buildStore();
    buildSecrets();
    buildCloudProvider();
    buildNotesAI();
    buildAccount();
    connectHistoryOrigin();
    buildSyncBindings();
    watchSyncActivity();
    buildSpeechBackup();
    buildRecorder();
    buildSpeechHints();
    buildLiveNoteCapture();
    buildNoteSession();
    gateDictationStart();
    clearNoteImport();
    buildHotKey();
    noteMicrophoneOpened();
    noteConfirmedInsertions();
    buildDoubleTap();
    buildWorkspacePages();
    buildSettingsCards();
    buildNotesAISettingsCard();
    buildCalendar();
}

CompositionRoot::~CompositionRoot()
{
    // Users go before what they use: the panel refers to the recorder and to m_panelNotes, and
    // m_panelNotes refers to m_notes. Once m_notes is gone, the dictation gate's QPointer reads
    // null.
    m_comingUp.reset();
    m_setupHelper.reset();
    m_setupModel.reset();
    m_setupPermissions.reset();
    m_recordingPanel.reset();
    m_panelNotes.reset();
    m_notes.reset();
    // Its cancelled rest ends in the posted work below; left suspended, it would keep the
    // decoder it hands hints to.
    m_speechHints.reset();
    // A borrower still waiting for a decoder is answered now, while its work can still end.
    if (m_platform.dismissSpeechEngineWaits)
        m_platform.dismissSpeechEngineWaits();
    // A field read still waiting for its application ends too: no timeout fires any more.
    m_recorder->cancelCorrectionLearning();
    // Their cancelled tasks end while the recorder and the services they use still exist.
    runPostedWork();
    // The recorder's onListening callback holds the double tap weakly, so the recorder can outlive
    // it for these few lines.
    m_doubleTap.reset();
    m_hotKey.reset();
    m_recorder.reset();
    waitForEngineThreads();
}

bool CompositionRoot::copyText(const QString& text)
{
    return copyTextToClipboard(text, *m_services.clipboard, m_clipboardRestore);
}

RecordingPanel& CompositionRoot::recordingPanel()
{
    // Made on the first call, which workspaceServices makes if nobody did earlier. By then
    // m_recorder, m_notes and m_panelNotes must exist, because the content callback dereferences
    // m_notes when the panel asks for its widget.
    if (!m_recordingPanel) {
        auto content = [this](Recorder& recorder) -> QWidget* {
            RecordingPanelViewOptions options;
            options.copyText = [this](const QString& text) { return copyText(text); };
            options.openApplication = m_presentWindow;
            options.desktopMotion = &desktopMotion();
            // A live note shows its floating control in the capsule's place.
            return new CapturePanelSwitch(
                *m_notes, new RecordingPanelView(recorder, m_defaults, std::move(options)), &desktopMotion());
        };
        m_recordingPanel
            = std::make_unique<RecordingPanel>(*m_recorder, m_panelNotes.get(), m_defaults, std::move(content));
        m_recordingPanel->desktopMotion = &desktopMotion();
        m_recordingPanel->floatingWindows = m_platform.floatingWindows.windows;
        m_recordingPanel->makeSourceMenu = [](AudioInput& input, MeetingSourceSelection& meeting) -> QWidget* {
            auto* menu = new CaptureSourceMenu(input, &meeting);
            menu->setIncludesMeeting(true);
            return menu;
        };
        m_recordingPanel->presentWorkspace = [present = m_presentWindow]() -> std::optional<qint64> {
            present();
            return std::nullopt;
        };
    }
    return *m_recordingPanel;
}

Permissions& CompositionRoot::permissions()
{
    // This is the setup's view, built over m_permissionChecks; the recorder and the live note
    // capture use the separate m_permissions. The first call needs buildRecorder to have run,
    // since that makes both the checks and the audio hardware connected here.
    if (!m_setupPermissions) {
        m_setupPermissions = std::make_unique<Permissions>(*m_permissionChecks);
        // A microphone plugged in or out, or a sound server gone or back, changes what it says.
        QObject::connect(m_audioHardware.get(), &AudioHardware::devicesChanged, m_setupPermissions.get(),
            &Permissions::refresh);
    }
    return *m_setupPermissions;
}

SetupModel& CompositionRoot::setupModel()
{
    if (!m_setupModel)
        m_setupModel = std::make_unique<SetupModel>(m_defaults);
    return *m_setupModel;
}

SetupFactSources CompositionRoot::setupFactSources() const
{
    SetupFactSources sources;
    // Where the desktop hears the shortcut the program cannot tell whether it was set up: the
    // guide's confirmation stands for it.
    sources.shortcutReady = desktopOwnsShortcut() || m_hotKey->status() == HotKey::Status::ready;
    sources.account = accountFacts();
    sources.confirmedInsertion = m_lastConfirmedInsertion;
    return sources;
}

void CompositionRoot::refreshSetupFacts()
{
    // The sources are gathered anew on each call, so a shortcut status or a confirmed insertion
    // that changes later shows only after another refresh. Application calls this once the hot key
    // has been applied, when its status means something.
    setupModel().refreshFacts(permissions(), setupFactSources());
}

SetupHelperPanel& CompositionRoot::setupHelperPanel()
{
    if (!m_setupHelper) {
        // The checks are captured as a plain pointer. That holds because the destructor resets
        // this panel in its body, while m_permissionChecks is still alive.
        m_setupHelper = std::make_unique<SetupHelperPanel>(
            [checks = m_permissionChecks.get()] { return checks->accessibilityRunning(); });
    }
    return *m_setupHelper;
}

TextEditorOpener* CompositionRoot::textEditorOpener()
{
    // The result is null when the platform supplies no factory. If a factory returns null, nothing
    // is remembered and the next call tries again.
    if (!m_textEditorOpener && m_platform.makeTextEditorOpener)
        m_textEditorOpener = m_platform.makeTextEditorOpener();
    return m_textEditorOpener.get();
}

DesktopMotion& CompositionRoot::desktopMotion()
{
    if (!m_desktopMotion)
        m_desktopMotion = std::make_unique<DesktopMotion>();
    return *m_desktopMotion;
}

WorkspaceServices CompositionRoot::workspaceServices()
{
    // Several of these callbacks capture this, and the panel and motion are plain pointers, so
    // whoever keeps the struct must be gone before this object. Application does so by resetting
    // its windows before the root. It also fills in the quit callback itself after this returns.
    return WorkspaceServices {
        .store = *m_store,
        .recorder = *m_recorder,
        .hotKey = *m_hotKey,
        .defaults = m_defaults,
        .clipboard = *m_services.clipboard,
        .pages = m_workspacePages,
        .recordingPanel = &recordingPanel(),
        .desktopMotion = &desktopMotion(),
        .motion = {},
        .desktopShortcutRoad = [this]() -> std::optional<QString> {
            // Evaluated on each call. An empty answer means the program handles the shortcut
            // itself; otherwise the text is composed from the hot key, the shortcut's owner and
            // the toggle command.
            if (!desktopOwnsShortcut())
                return std::nullopt;
            return shortcutRoadText(
                shortcutRoadFacts(*m_hotKey, m_platform.shortcutOwner, m_platform.toggleDictationCommand));
        },
        .permissionsAllGranted = [this] { return std::optional(permissions().allGranted()); },
        .refreshPermissions = [this] { permissions().refresh(); },
        .presentSetup = [this] { setupModel().presentByItself(); },
        .closeSetup = [this] { setupModel().setPresented(false); },
        .openRecording = [this](const QUrl& url) { return openRecording(url); },
        .pruneShareInbox = [this] { pruneShareInbox(); },
        .handleAccountCallback =
            [model = QPointer<AccountModel>(m_account.get())](const QUrl& url) {
                // A model that has gone answers false, just like a link that the model does not
                // take.
                return model && model->handleCallbackURL(url);
            },
        .accountBanners = accountBannerHooks(),
        .makeComingUp = comingUpSection(),
    };
}

void CompositionRoot::buildWorkspacePages()
{
    buildSetupPage();
    addPersonalizePages(m_workspacePages,
        { *m_store, m_defaults, *m_haptics, m_notifications, m_platform.writingPreferences,
            [recorder = QPointer(m_recorder.get())] {
                if (recorder)
                    recorder->cancelCorrectionLearning();
            } });
    addLibraryBackupGroups(m_workspacePages, *m_store, *m_recorder, m_defaults, *m_libraryDialogs);
    addHistoryPages(m_workspacePages, [this](HapticPattern pattern) {
        // The setting is read for each pattern, so switching haptics off takes effect without
        // rebuilding the pages.
        if (m_haptics && hapticsEnabled(m_defaults))
            m_haptics->perform(pattern);
    });
    // m_liveCapture is null on a platform without a note engine, and the page then gets no meeting
    // selection.
    addNotesPage(m_workspacePages, *m_notes, *m_audioInput, m_liveCapture ? m_liveCapture->meetingSelection() : nullptr,
                 *m_services.clipboard, desktopMotion(), {}, notesPageAI());
    addContextPage(m_workspacePages, *m_contextHistory, { *m_libraryDialogs, contextSharing() });
    buildAccountPages();
}

void CompositionRoot::buildStore()
{
    // The spell checker comes first because the store is constructed with a reference to it.
    m_spellChecker = m_platform.makeSpellChecker();
    m_store = std::make_unique<LibraryStore>(m_platform.libraryFile, m_notifications, *m_spellChecker, m_defaults);
    m_contextHistory = std::make_unique<LibraryContextHistory>(*m_store);
    // Said once, in the banner the store's own sentences use: the next launch finds good settings.
    if (const std::optional<QString>& kept = m_defaults.setAsideFile()) {
        const QString sentence = QStringLiteral(
            "Settings couldn’t be read, so Cantomelle started with its defaults. The damaged file was kept as %1.")
                                     .arg(*kept);
        const std::optional<QString>& earlier = m_store->error();
        // An error the store already carries is kept in front: "A." becomes "A. Settings couldn’t
        // be read, …". The joined text is complete before setError runs, so it does not matter
        // that earlier is a reference to what the store returned.
        m_store->setError(earlier ? *earlier + QLatin1Char(' ') + sentence : sentence);
    }
}

void CompositionRoot::buildInsertion()
{
    m_services = m_platform.makeInputServices();
    // This bundle is built from the objects inside m_services, so m_services must be filled first
    // and not replaced afterwards. The capture is then built on the bundle, and the insertion on
    // the capture.
    m_insertionPlatform = std::make_unique<InsertionPlatform>(InsertionPlatform { *m_services.accessibility,
        *m_services.workspace, *m_services.secureInput, *m_services.clipboard, *m_services.keyboard, m_styleRules,
        m_diagnostics, m_services.pastes, m_services.writesFirst });
    m_capture = std::make_unique<TargetCapture>(*m_insertionPlatform);
    m_insertion = std::make_unique<TextInsertion>(*m_capture, m_clipboardRestore);
    // Only a platform that names a file gets the held clipboard kept on disk, where a later launch
    // can find what a killed run left behind.
    if (m_platform.keptClipboardFile)
        m_clipboardRestore.keepOnDisk(std::make_unique<KeptClipboardFile>(*m_platform.keptClipboardFile));
}

void CompositionRoot::buildAudio()
{
    m_soundOutput = m_platform.makeSoundOutput();
    m_haptics = m_platform.makeHaptics();
    // The sounds get the folder that holds the library file: a library at /data/app/library.db
    // gives /data/app.
    m_sounds = std::make_unique<RecordingSounds>(
        m_defaults, *m_soundOutput, *m_haptics, QFileInfo(m_platform.libraryFile).absolutePath());
    m_audioHardware = m_platform.makeAudioHardware();
    m_audioInput = std::make_unique<AudioInput>(*m_audioHardware, m_defaults, true);
}

void CompositionRoot::buildRecorder()
{
    // These two come first: the permission checks and the services below dereference what they
    // create, such as m_services and m_audioHardware.
    buildInsertion();
    buildAudio();
    m_permissions = m_platform.makePermissions();
    m_permissionChecks = m_platform.makePermissionChecks(m_defaults, m_services, *m_audioHardware);
    m_languageModel = m_platform.makeLanguageModel();
    // Read once: a change takes effect at the next launch.
    const bool analyzerOff = m_defaults.boolean(speechAnalyzerOffKey).valueOr(false);
    RecorderServices services {
        .store = *m_store,
        .defaults = m_defaults,
        .receipt = m_receipt,
        .clipboardRestore = m_clipboardRestore,
        .diagnostics = m_diagnostics,
        .sounds = *m_sounds,
        .liveText = m_liveText,
        .audioInput = *m_audioInput,
        .audioHardware = *m_audioHardware,
        .permissions = *m_permissions,
        .workspace = *m_services.workspace,
        .secureInput = *m_services.secureInput,
        .languageModel = *m_languageModel,
        .engineProbe = m_engineProbe,
        .backupAudio = std::make_shared<BackupAudio>(360, m_platform.makeConverter),
        .stoppedDictations
        = std::make_shared<StoppedDictationFile>(LibraryFiles(m_platform.libraryFile).stoppedDictation()),
        .capturePerformance = nullptr,
        .liveTranscriber = analyzerOff ? LiveTranscriberSource::disabled() : m_platform.makeNewerEngine(),
        .makeConverter = m_platform.makeConverter,
        .engineDeadline = engineDeadline,
    };
    // One older engine serves both the recorder's closures and the task that finishes a stopped
    // dictation.
    m_olderEngine = m_platform.makeOlderEngine();
    // Closures whose targets exist already are set here, before the recorder takes them.
    // canBeginCapture and onListening are added later through m_recorder->closures(), because the
    // note session and the double tap are built after the recorder.
    RecorderClosures closures = standardRecorderClosures(
        m_defaults, *m_capture, *m_insertion, m_styleRules, m_olderEngine, m_platform.writingPreferences);
    closures.presentRecovery = m_presentWindow;
    connectSpeechBackup(closures);
    // Words are checked as US English whatever the speech language is.
    closures.misspelled = [checker = m_spellChecker.get()](const QString& word) {
        return isMisspelled(*checker, word, QStringLiteral("en_US"));
    };
    if (m_platform.makeAnnouncer)
        m_announcer = m_platform.makeAnnouncer();
    // Installed even without an announcer; the null test then makes it do nothing, so the recorder
    // needs no case of its own.
    closures.announce = [announcer = m_announcer.get()](const QString& sentence) {
        if (announcer)
            announcer->announce(sentence, AnnouncementPriority::medium);
    };
    // A dictation an earlier run stopped and lost before its words came is finished now.
    auto finishStopped = [file = services.stoppedDictations, store = QPointer<LibraryStore>(m_store.get()),
                             engine = m_olderEngine] { return finishStoppedDictation(file, store, engine); };
    // The task has its own copy of the stopped-dictation file pointer, taken before services is
    // moved into the recorder on the next line. Swapping the two lines would copy from a
    // moved-from struct.
    m_finishingStoppedDictation = spawn(std::move(finishStopped));
    m_recorder = std::make_unique<Recorder>(std::move(services), std::move(closures));
    RecorderCleanupHooks hooks;
    hooks.finalCleanup = runFinalCleanup;
    // Weakly: a provider gone means no editing route, and every dictation stays on the device.
    RecorderLiveCleanup::install(*m_recorder, hooks, m_cloudProvider);
    // Handed over last, after install has had the hooks, since they are moved away here.
    m_recorder->setCleanupHooks(std::move(hooks));
}

void CompositionRoot::buildLiveNoteCapture()
{
    // m_liveCapture then stays null, and the note session, the dictation gate and the Notes page
    // each test for that.
    if (!m_platform.makeNoteEngine)
        return;
    m_liveCapture = std::make_unique<LiveNoteCapture>(LiveNoteCapture::Services{
        *m_audioInput, *m_audioHardware, *m_permissions, m_defaults, m_platform.makeNoteEngine(),
        m_platform.makeConverter, m_platform.makeMeetingAudio ? m_platform.makeMeetingAudio(m_services) : nullptr});
}

void CompositionRoot::buildNoteSession()
{
    NoteSessionServices services {
        .drafts = NoteDraftStore(LibraryFiles(m_platform.libraryFile).recordedNote()),
        .saveNote = [store = QPointer<LibraryStore>(m_store.get())](SavedNote note) {
            return storeNote(store, std::move(note));
        },
        .canStart = [recorder = QPointer<Recorder>(m_recorder.get()), live = m_liveCapture.get()] {
            // A recorder that has gone refuses the note, while gateDictationStart does the reverse
            // and lets a dictation begin when the note session has gone. Choosing a meeting
            // application blocks both.
            return recorder && !recorder->recording() && !recorder->busy() && !(live && live->choosingMeetingApp());
        },
        .factory = m_liveCapture ? m_liveCapture->factory() : NoteSessionServices::LiveFactory{},
        .importFactory = noteImportFactory(),
    };
    m_notes = std::make_unique<NoteSession>(std::move(services));
    m_panelNotes
        = std::make_unique<NotePanelSession>(*m_notes, m_liveCapture ? m_liveCapture->meetingSelection() : nullptr);
    // Done last, when the session and the panel's wrapper around it both exist.
    m_notes->recoverDraft();
}

NoteFileDriver::Factory CompositionRoot::noteImportFactory()
{
    // An empty factory tells the note session that this platform has no file import.
    if (!m_platform.makeNoteImport)
        return {};
    NoteFileDriverServices services = m_platform.makeNoteImport();
    // The same folder that clearNoteImport empties at launch.
    services.stagingFolder = m_platform.noteImportFolder;
    // The speech language as it is when the import begins.
    return NoteFileDriver::factory(std::move(services), [defaults = &m_defaults] {
        return QLocale(defaults->string(SpeechLanguageDefaults::key).valueOr(SpeechLanguageDefaults::fallback));
    });
}

// True means the link has been dealt with, even if by refusing it. A local text file that the
// session declines gives true after the refusal, while a web link it declines gives false, leaving
// the caller free to try something else.
bool CompositionRoot::openRecording(const QUrl& url)
{
    if (m_notes->openRecording(url, m_platform.shareInbox))
        return true;
    // A file given to open that is no recording is said so on the Notes page, not dropped.
    if (!url.isLocalFile())
        return false;
    m_notes->refuseRecording();
    return true;
}

void CompositionRoot::pruneShareInbox()
{
    // Without a share inbox or a note session there is nothing to prune, or no way to tell which
    // items are in use.
    if (!m_platform.shareInbox || !m_notes)
        return;
    // It lists, dates and removes files: on a worker, never on the main thread.
    auto prune = [inbox = *m_platform.shareInbox, now = clock().date(), inUse = m_notes->sharedItemsInUse()] {
        inbox.pruneStaleItems(now, inUse);
    };
    // The job carries its own copies of the inbox, the date and the items in use, all taken on the
    // calling thread, so the worker does not touch the note session.
    spawnDetached([prune = std::move(prune)] { return runInBackground(prune); });
}

void CompositionRoot::gateDictationStart()
{
    // A live note and a dictation exclude each other; an import blocks neither.
    m_recorder->closures().canBeginCapture = [notes = QPointer<NoteSession>(m_notes.get()),
                                                 live = m_liveCapture.get()] {
        if (!notes)
            return true;
        // An import reports busy and importing together, so it passes this test and goes on to the
        // meeting check; a recording note is busy without importing and stops the dictation here.
        if (notes->isBusy() && !notes->importing())
            return false;
        return !(live && live->choosingMeetingApp());
    };
}

void CompositionRoot::clearNoteImport()
{
    // A failure is left for the next launch to retry.
    NoteFileDriver::removeImportStaging(m_platform.noteImportFolder);
}

void CompositionRoot::buildHotKey()
{
    // Application applies the shortcut later, through windowAppeared, so building the hot key here
    // is only the first half. The recorder is held weakly because the callback may be asked for at
    // any time.
    m_hotKey = std::make_unique<HotKey>(
        [recorder = QPointer<Recorder>(m_recorder.get())] {
            if (recorder)
                recorder->toggle();
        },
        m_defaults, *m_services.hotKeys);
}

void CompositionRoot::noteMicrophoneOpened()
{
    // A dictation records only once its microphone opened: from then on one is known to work.
    QObject::connect(m_recorder.get(), &Recorder::changed, m_recorder.get(),
        [recorder = m_recorder.get(), checks = m_permissionChecks.get(), generation = QUuid()]() mutable {
            // The changed signal can come many times in one dictation; the remembered generation
            // lets each dictation through once. It starts as a null id, so the first recording
            // counts too.
            if (!recorder->recording() || recorder->generation() == generation)
                return;
            generation = recorder->generation();
            checks->microphoneOpened();
        });
}

void CompositionRoot::noteConfirmedInsertions()
{
    // Setup's try-it step counts a dictation only once its words were seen in the field.
    QObject::connect(m_recorder.get(), &Recorder::changed, m_recorder.get(),
        [this, recorder = m_recorder.get(), before = InsertionOutcome::notAttempted]() mutable {
            const InsertionOutcome outcome = recorder->deliveryOutcome();
            // std::exchange stores the new outcome and returns the old one. Going from
            // notAttempted to confirmed stamps the date once, and further signals while the
            // outcome stays confirmed leave that date alone.
            if (std::exchange(before, outcome) != outcome && outcome == InsertionOutcome::confirmed)
                m_lastConfirmedInsertion = clock().date();
        });
}

void CompositionRoot::buildDoubleTap()
{
    const QPointer<HotKey> hotKey(m_hotKey.get());
    const QPointer<Recorder> recorder(m_recorder.get());
    // With the hot key gone, the first callback answers true, as if a shortcut were being
    // captured; with the recorder gone, the second answers false and the third does nothing.
    m_doubleTap = std::make_unique<DoubleTapShortcut>(
        [hotKey] { return !hotKey || hotKey->isCapturing(); },
        [recorder] { return recorder && recorder->recording(); },
        [recorder] {
            if (recorder)
                recorder->toggle();
        },
        DoubleTapShortcut::Services { *m_services.eventTap, m_diagnostics, systemUptime });
    // The fields are positional: recording, capturing, busy. This passes a function rather than a
    // value, and the two refreshState connections below tell the double tap when the answers may
    // have changed.
    m_doubleTap->observe([hotKey, recorder] {
        return ShortcutEventMonitor::State { recorder && recorder->recording(), !hotKey || hotKey->isCapturing(),
            recorder && recorder->busy() };
    });
    DoubleTapShortcut* doubleTap = m_doubleTap.get();
    QObject::connect(m_recorder.get(), &Recorder::changed, doubleTap, &DoubleTapShortcut::refreshState);
    QObject::connect(m_hotKey.get(), &HotKey::capturingChanged, doubleTap, &DoubleTapShortcut::refreshState);
    m_doubleTap->onActionDelay = [recorder](double gesture, double action) {
        // The delay is kept in the recorder's performance figures, so a gesture that leaves no
        // recording running adds none.
        if (recorder && recorder->recording())
            recorder->capturePerformance().recordShortcutDelay(gesture, action);
    };
    m_recorder->closures().onListening = [shortcut = QPointer<DoubleTapShortcut>(doubleTap)](double uptime) {
        if (shortcut)
            shortcut->listeningStarted(uptime);
    };
    QObject::connect(&m_defaults, &UserDefaults::changed, doubleTap, [this](const QString& key) {
        // Settings changed before the first applyDoubleTap need no reaction, because that call
        // reads the current values itself. Afterwards a change to either key configures the
        // shortcut again.
        if (m_doubleTapApplied && (key == DoubleTapShortcut::keyDefaultsKey || key == DoubleTapShortcut::windowDefaultsKey))
            applyDoubleTap();
    });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, doubleTap, [doubleTap](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            doubleTap->applicationActivated();
    });
}

void CompositionRoot::applyDoubleTap()
{
    // From here on, the defaults observer in buildDoubleTap reapplies changes. Application makes
    // the first call when its window appears, or straight away when a launch command opens no
    // window.
    m_doubleTapApplied = true;
    // A missing window length falls back to defaultWindow, while a missing key is passed on as it
    // is for keyFromDefaults to decide.
    m_doubleTap->configure(DoubleTapShortcut::keyFromDefaults(m_defaults.string(DoubleTapShortcut::keyDefaultsKey).value),
        m_defaults.real(DoubleTapShortcut::windowDefaultsKey).valueOr(DoubleTapShortcut::defaultWindow));
}

void CompositionRoot::warmUp()
{
    // Before the load, which prepares the decoder with them as soon as it has loaded.
    m_speechHints->handNow();
    if (m_platform.warmUpSpeechEngines)
        m_platform.warmUpSpeechEngines();
}

bool CompositionRoot::engineAnswersPending() const
{
    // A platform without the load query counts as having no load to wait for. Application polls
    // this while shutting down, and stops at its own deadline even if the answer is still true.
    return m_engineProbe.isWaiting() || (m_platform.speechEngineLoadAwaited && m_platform.speechEngineLoadAwaited());
}

void CompositionRoot::waitForEngineThreads()
{
    // Neither the probe's check nor a decoder load may outlive the objects they report to; a
    // warm-up load reports to no one, so quitting soon after launch does not wait for it.
    m_engineProbe.join();
    const auto loading = m_platform.speechEngineLoadAwaited;
    // Unlike the polling at shutdown, this loop has no time limit. It also blocks the calling
    // thread in naps of 5 ms without running events, so the load must be able to end on another
    // thread; the destructor dismisses waiting borrowers before it gets here.
    while (loading && loading())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace cantomelle
