/*
 * Builds the real object graph of the application over a fake platform and checks what is made
 * when, how the parts are joined, and what launch does with files left on disk. A test puts files
 * and settings in place first, because the root reads them while it is built or soon after. It
 * then acts on the root, lets the event loop run dry and reads the result from the root or from
 * the fake, which logs the calls made to it. Time moves by a manual clock, and most tests end with
 * quit().
 */
#include "FakeAppPlatform.h"

#include "account/AccountModel.h"
#include "app/CompositionRoot.h"
#include "app/UserFolders.h"
#include "dictation/Recorder.h"
#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingpanel/RecordingPanel.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/HotKey.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"
#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteDraftStore.h"
#include "notecapture/NoteSession.h"
#include "notecapture/views/CaptureSourceMenu.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "support/FakePermissionChecks.h"
#include "support/platform/FakeAudioHardware.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"
#include "support/platform/FakeMeetingAudio.h"
#include "support/net/SecretScan.h"
#include "updates/Updater.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The fake belongs to the fixture and the root to the test body, so the root is destroyed first
// and the fake can still be read afterwards.
class CompositionRootTest : public ManualClockTest {
protected:
    using Root = RootAfterWrites;

    Root makeRoot() { return makeRoot(fake.platform()); }
    // The callback handed to the root stands for showing the main window. It captures the fixture
    // and counts, so a test can tell whether a path asked for the window.
    Root makeRoot(AppPlatform platform)
    {
        return Root(new CompositionRoot(std::move(platform), [this] { ++windowPresented; }));
    }

    // Cancels the dictation and lets its waits run out, then ends the root.
    void quit(Root& root)
    {
        root->recorder().cancel(QStringLiteral("Cancelled"));
        // Ten seconds of manual time in twenty steps, with the event loop run after each one. A
        // wait that begins only when an earlier one has ended thus gets its turn too, which a
        // single jump of the clock could miss.
        for (int step = 0; step < 20; ++step) {
            clock.advance(Seconds(0.5));
            runUntilIdle();
        }
        root.reset();
    }

    // Creates missing parent folders first. A failed ASSERT leaves this helper alone, not the test
    // that called it.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    FakeAppPlatform fake;
    int windowPresented = 0;
};

TEST_F(CompositionRootTest, BuildsEachLayerOnceInOrderAndWarmsUpOnlyWhenAsked)
{
    auto root = makeRoot();
    // Compares the whole log, so a part built twice, left out or built in another order fails.
    // These are ten entries; the warm-up below may add just its own, which makes eleven.
    EXPECT_EQ(fake.calls,
        QStringList({ "spellChecker", "inputServices", "soundOutput", "haptics", "audioHardware", "permissions",
            "permissionChecks", "languageModel", "newerEngine", "olderEngine" }));
    EXPECT_EQ(root->store().files().library(), fake.file(QStringLiteral("data/Cantomelle/mac-library.json")));
    EXPECT_EQ(&root->recorder().store(), &root->store());

    root->warmUp();
    EXPECT_EQ(fake.calls.count(QStringLiteral("warmUp")), 1);
    EXPECT_EQ(fake.calls.size(), 11);
    quit(root);
}

TEST_F(CompositionRootTest, HandsTheEnginesTheHintsAtWarmUpAndOncePerBurstOfDictionaryChanges)
{
    auto root = makeRoot();
    LibraryStore& store = root->store();
    // addWord() edits a copy of the current library and sets it whole, so the load has to be over
    // before the first edit.
    test::waitFor(store.whenLoaded());
    const auto addWord = [&store](const QString& written) {
        LibraryData library = store.data();
        library.words.push_back({ QUuid::createUuid(), written.toLower(), written });
        store.setData(library);
        return library.words.back().id;
    };
    const auto rest = [this](double seconds) {
        clock.advance(Seconds(seconds));
        runUntilIdle();
    };
    addWord(QStringLiteral("Kubernetes"));
    rest(2);
    EXPECT_TRUE(fake.speechHints.empty()) << "the warm-up hands the first list";

    root->warmUp();
    ASSERT_EQ(fake.speechHints.size(), 1u);
    EXPECT_EQ(fake.speechHints.back(), QStringList { QStringLiteral("Kubernetes") });

    // The second word comes 0.6 s after the first and starts the wait again. At 1.2 s after
    // "Anika", but 0.6 s after "Grafana", nothing has been handed over; 0.5 s later, 1.1 s after
    // the last change, one list with all three words has.
    addWord(QStringLiteral("Anika"));
    rest(0.6);
    const QUuid grafana = addWord(QStringLiteral("Grafana"));
    rest(0.6);
    EXPECT_EQ(fake.speechHints.size(), 1u) << "still inside the burst";
    rest(0.5);
    ASSERT_EQ(fake.speechHints.size(), 2u);
    EXPECT_EQ(fake.speechHints.back(), root->recorder().recognitionHints(100));
    EXPECT_EQ(fake.speechHints.back().size(), 3);

    // A change that leaves the list alone hands nothing; "Move to top" reorders it.
    store.setData(store.data());
    rest(2);
    EXPECT_EQ(fake.speechHints.size(), 2u);
    test::waitFor(store.setSpeechPriority(grafana));
    rest(1.1);
    ASSERT_EQ(fake.speechHints.size(), 3u);
    EXPECT_EQ(fake.speechHints.back().front(), QStringLiteral("Grafana"));
    EXPECT_EQ(fake.speechHints.back(), root->recorder().recognitionHints(100));
}

TEST_F(CompositionRootTest, MakesOneUpdaterOnFirstUseThatStaysOffWithOneLine)
{
    // Captures from before the root exists, so that a line logged while it is being built would be
    // seen as well.
    CapturedLog log;
    auto root = makeRoot();
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("updateFramework")));
    Updater& updater = root->updater();
    EXPECT_EQ(&root->updater(), &updater);
    EXPECT_FALSE(updater.available());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_EQ(fake.calls.count(QStringLiteral("updateFramework")), 1);
#ifdef CANTOMELLE_DEBUG_BUILD
    const QString expected = QStringLiteral("Updater off: debugBuild");
#else
    // No Linux build is the website release, and a test runs it.
    const QString expected = QStringLiteral("Updater off: testHost");
#endif
    // Keeps every line about the updater and compares the full list: a second line, or the same
    // one logged twice, would fail.
    QStringList lines;
    for (const QString& line : log.messages()) {
        if (line.contains(QStringLiteral("Updater ")))
            lines << line;
    }
    EXPECT_EQ(lines, QStringList { QStringLiteral("org.cantomelle.Cantomelle.updates ") + expected });
    quit(root);
}

TEST_F(CompositionRootTest, ClosuresToObjectsOfLaterWorkGiveTheirAnswerForAGoneTarget)
{
    auto root = makeRoot();
    RecorderClosures& closures = root->recorder().closures();
    ASSERT_TRUE(closures.canBeginCapture);
    EXPECT_TRUE(closures.canBeginCapture());
    // The backup closure is set even when no route is ready, so its presence says nothing about
    // use; speechBackupRouteReady answers that.
    ASSERT_TRUE(closures.speechBackup);
    ASSERT_TRUE(closures.speechBackupRouteReady);
    EXPECT_FALSE(closures.speechBackupRouteReady()) << "no key is kept";
    ASSERT_TRUE(closures.onListening);
    closures.onListening(5.0);
    EXPECT_FALSE(root->doubleTap().lastStartDelay()) << "no start gesture was waiting";

    // The request goes through the root to the callback given in makeRoot(), which shows as a
    // count of one.
    ASSERT_TRUE(closures.presentRecovery);
    closures.presentRecovery();
    EXPECT_EQ(windowPresented, 1);
    quit(root);
}

TEST_F(CompositionRootTest, BuildsOneCloudProviderSignedOutOverTheRootsDefaults)
{
    auto root = makeRoot();
    CloudEditingProvider& provider = root->cloudProvider();
    EXPECT_EQ(&provider, &root->cloudProvider());
    EXPECT_EQ(provider.location(), EditingLocation::cloud);
    EXPECT_FALSE(provider.session());
    EXPECT_FALSE(provider.isSignedIn());
    EXPECT_FALSE(provider.consent());
    EXPECT_FALSE(provider.recordingProvider());
    EXPECT_FALSE(provider.renewer());
    EXPECT_FALSE(provider.isEditing());
    EXPECT_FALSE(provider.gatePausedUntil());

    // The entry is remembered through the provider and then looked for in the root's own defaults,
    // which shows that both use one store and not two copies.
    const NotesAIOffMemory::Entry entry { QUuid::createUuid(), QUuid::createUuid() };
    provider.notesOffMemory().remember(entry);
    EXPECT_TRUE(root->defaults().data(NotesAIOffMemory::defaultsKey).value);
    EXPECT_EQ(provider.notesOffMemory().read(), std::vector { entry });
    quit(root);
}

TEST_F(CompositionRootTest, WithoutABackendNotesAISendsNothing)
{
    Root root = makeRoot();
    SavedNote note;
    note.body = QStringLiteral("We ship Friday.");
    std::optional<std::string> outcome;
    // Takes what it needs as parameters and captures nothing, because a coroutine's frame keeps
    // its parameters but not the captures of its lambda. The note is held by value; the client and
    // `into` are references and must outlive the task.
    const auto summarize = [](const NotesAIClient& client, SavedNote n, std::optional<std::string>& into) -> QCoro::Task<void> {
        try {
            QCoro::Task<NoteSummary> asking = client.summary(std::move(n), QStringLiteral("en-US"), {});
            co_await asking;
            into = "done";
        } catch (const NotesAIError& error) {
            into = notesAIErrorName(error.kind());
        }
    };
    QCoro::Task<void> running = summarize(root->notesAI(), note, outcome);
    runUntilIdle();
    // Tells three endings apart: an empty value would mean the request never finished, "done" that
    // a summary came back, and an error name that it was refused.
    EXPECT_EQ(outcome, "signedOut");
    quit(root);
}

TEST_F(CompositionRootTest, RegistersTheHotKeyOnlyWhenAskedAndReleasesItWhenDestroyed)
{
    auto root = makeRoot();
    EXPECT_TRUE(fake.hotKeys.registrations.empty());

    root->hotKey().applyShortcut();
    EXPECT_EQ(root->hotKey().status(), HotKey::Status::ready);
    EXPECT_EQ(fake.hotKeys.registrations.size(), 1u);
    EXPECT_TRUE(fake.hotKeys.hasHandler());

    quit(root);
    // The fake outlives the root, so its empty list and missing handler show that destroying the
    // root gave both back.
    EXPECT_TRUE(fake.hotKeys.registrations.empty());
    EXPECT_FALSE(fake.hotKeys.hasHandler());
}

TEST_F(CompositionRootTest, TheHotKeyReachesTheRecorderWithoutOwningIt)
{
    auto root = makeRoot();
    root->hotKey().applyShortcut();
    ASSERT_EQ(fake.hotKeys.registrations.size(), 1u);
    // Uses the key and modifiers that were really registered, so the test holds whatever the
    // default shortcut is.
    const FakeGlobalHotKeys::Registration registration = fake.hotKeys.registrations.begin()->second;

    const QString before = root->recorder().state();
    EXPECT_TRUE(fake.hotKeys.press(registration.keyCode, registration.modifiers));
    EXPECT_NE(root->recorder().state(), before);
    quit(root);
}

TEST_F(CompositionRootTest, TheDoubleTapFollowsItsDefaultsOnceTheWindowIsShownAndTogglesTheRecorder)
{
    auto root = makeRoot();
    root->defaults().setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("control"));
    EXPECT_EQ(fake.eventTap->starts(), 0) << "nothing listens before the window is shown";
    // Setting the key beforehand started nothing; this call brings the listener up. From here on a
    // changed default takes effect by itself, without another call.
    root->applyDoubleTap();
    runUntilIdle();
    EXPECT_EQ(root->doubleTap().availability(), DoubleTapShortcut::Availability::monitoring);

    root->defaults().setReal(DoubleTapShortcut::windowDefaultsKey, 0.5);
    EXPECT_DOUBLE_EQ(root->doubleTap().window(), 0.5);
    // One start for applyDoubleTap() and one for the changed window. Events are therefore sent to
    // latest(), as the first listener is no longer the current one.
    EXPECT_EQ(fake.eventTap->starts(), 2);
    runUntilIdle();

    root->hotKey().setCapturing(true);
    fake.eventTap->latest().send(tap::doubleTap(1.0));
    runUntilIdle();
    EXPECT_FALSE(root->recorder().recording()) << "suspended while a new hot key is recorded";

    root->hotKey().setCapturing(false);
    // Read after capturing has ended and just before the tap, so a change can come only from the
    // second double tap and not from the one that was suspended.
    const QString before = root->recorder().state();
    fake.eventTap->latest().send(tap::doubleTap(2.0));
    runUntilIdle();
    EXPECT_NE(root->recorder().state(), before);

    root->defaults().setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("off"));
    EXPECT_EQ(root->doubleTap().availability(), DoubleTapShortcut::Availability::disabled);
    quit(root);
}

// One launch setting and what should follow from it. An empty `analyzerOff` means the key was
// never written, which is a case of its own beside a stored false.
struct AnalyzerCase {
    const char* name;
    std::optional<bool> analyzerOff;
    bool newerEngineMade;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const AnalyzerCase& c, std::ostream* out)
{
    *out << c.name;
}


class AnalyzerSettingTest : public CompositionRootTest, public ::testing::WithParamInterface<AnalyzerCase> { };

TEST_P(AnalyzerSettingTest, TheNewerEngineIsSkippedOnlyWhenSwitchedOffBeforeLaunch)
{
    const AnalyzerCase& c = GetParam();
    if (c.analyzerOff) {
        QDir().mkpath(fake.file(QStringLiteral("config")));
        // Written through a temporary object into the file that the root will open. It has to
        // happen before makeRoot(), since the choice of engines is made while the root is built.
        UserDefaults(fake.file(QStringLiteral("config/defaults.json")))
            .setBoolean(CompositionRoot::speechAnalyzerOffKey, *c.analyzerOff);
    }
    auto root = makeRoot();
    EXPECT_EQ(fake.calls.contains(QStringLiteral("newerEngine")), c.newerEngineMade);

    // Read once: switching it now changes nothing until the next launch.
    root->defaults().setBoolean(CompositionRoot::speechAnalyzerOffKey, !c.analyzerOff.value_or(false));
    root->recorder().toggle();
    runUntilIdle();
    EXPECT_EQ(fake.newerEngine.prepares, c.newerEngineMade ? 1 : 0);
    quit(root);
}

// The last argument turns the case name into part of the test name, so names must be unique and
// hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(Settings, AnalyzerSettingTest,
    ::testing::Values(AnalyzerCase { "absent", std::nullopt, true }, AnalyzerCase { "off", true, false },
        AnalyzerCase { "on", false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompositionRootTest, RemovesTheNoteImportFolderWithoutFollowingLinks)
{
    const QString folder = fake.file(QStringLiteral("cache/Cantomelle/NoteImport"));
    writeFile(folder + QStringLiteral("/nested/part.m4a"), "audio");
    writeFile(fake.file(QStringLiteral("elsewhere/keep.txt")), "kept");
    // One link to a file deep inside and one to a whole folder at the top. A removal that went
    // down through folderLink would delete elsewhere/keep.txt.
    ASSERT_TRUE(QFile::link(fake.file(QStringLiteral("elsewhere/keep.txt")), folder + QStringLiteral("/nested/link")));
    ASSERT_TRUE(QFile::link(fake.file(QStringLiteral("elsewhere")), folder + QStringLiteral("/folderLink")));

    auto root = makeRoot();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(fake.file(QStringLiteral("elsewhere/keep.txt"))));
    quit(root);
}

TEST_F(CompositionRootTest, APlantedNoteImportLinkGoesAndItsTargetStays)
{
    const QString folder = fake.file(QStringLiteral("cache/Cantomelle/NoteImport"));
    writeFile(fake.file(QStringLiteral("target/precious.txt")), "precious");
    QDir().mkpath(QFileInfo(folder).path());
    ASSERT_TRUE(QFile::link(fake.file(QStringLiteral("target")), folder));

    auto root = makeRoot();
    // exists() follows links and would also be false for a link whose target is gone, so the link
    // itself is asked about separately.
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(fake.file(QStringLiteral("target/precious.txt"))));
    quit(root);
}

TEST_F(CompositionRootTest, AVoiceNoteStartsOnTheRecordersMicrophone)
{
    auto root = makeRoot();
    runUntilIdle();
    ASSERT_TRUE(root->notes().start(NoteCaptureMode::voice));
    runUntilIdle();
    ASSERT_TRUE(root->notes().driver());
    EXPECT_EQ(root->notes().driver()->sourceReading(NoteSource::microphone).label, QStringLiteral("Test Mic"));
    EXPECT_FALSE(root->recorder().closures().canBeginCapture()) << "a live note and a dictation exclude each other";
    root->notes().cancel();
    // Gives up the engine's pending prepares after the note is cancelled, and the loop runs once
    // more, so the cancelled start can unwind before the root is ended.
    fake.noteEngine.abandonPrepares();
    runUntilIdle();
    quit(root);
}

// The launcher over a sound server with Zoom playing, unfolded, and its Both row's source menu.
class CompositionRootLauncherTest : public CompositionRootTest {
protected:
    // Needs a root built after SetUp() has turned the meeting audio on. Zoom is both launched and
    // playing under the same number, 7. The snapshot count is taken right before expand(), so a
    // higher count afterwards comes from unfolding. Returns null when the launcher is not shown or
    // has no such menu, so callers assert first.
    CaptureSourceMenu* unfoldedSourceMenu(CompositionRoot& root)
    {
        fake.meetingAudio->launch(7, QStringLiteral("Zoom"));
        fake.meetingAudio->playing = { { { 7, QStringLiteral("Zoom") } }, false };
        RecordingPanel& panel = root.recordingPanel();
        runUntilIdle();
        if (!panel.launcherVisible())
            return nullptr;
        snapshotsBefore = fake.meetingAudio->snapshots;
        panel.launcher().expand();
        runUntilIdle();
        return panel.launcherWindow()->findChild<CaptureSourceMenu*>();
    }
    static QDialog* picker()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // Matches the full text, including the single "…" character, and returns null when no entry
    // has it.
    static QAction* action(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    void SetUp() override
    {
        CompositionRootTest::SetUp();
        // makeRoot() asks the fake for its platform later, in the test body, so the flag is set in
        // time.
        fake.withMeetingAudio = true;
    }

    // The offscreen platform can neither stack windows nor grab the keyboard for a menu.
    ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    ExpectWarning noGrab { QStringLiteral("does not support grabbing the keyboard") };
    int snapshotsBefore = 0;
};

TEST_F(CompositionRootLauncherTest, TheBothRowOpensTheAudioSourceMenuOverAFreshSnapshot)
{
    auto root = makeRoot();
    CaptureSourceMenu* sources = unfoldedSourceMenu(*root);
    ASSERT_TRUE(sources);
    EXPECT_GT(fake.meetingAudio->snapshots, snapshotsBefore) << "unfolding asks again who plays sound";
    EXPECT_TRUE(sources->includesMeeting());
    EXPECT_TRUE(sources->toolTip().endsWith(QStringLiteral("; Auto · Zoom"))) << sources->toolTip().toStdString();
    sources->click();
    runUntilIdle();
    ASSERT_TRUE(sources->menu());
    EXPECT_TRUE(sources->menu()->isVisible());
    EXPECT_TRUE(action(*sources->menu(), QStringLiteral("Choose app…")));
    EXPECT_TRUE(root->recordingPanel().launcher().expanded()) << "an open menu keeps the card unfolded";
    sources->menu()->hide();
    quit(root);
}

TEST_F(CompositionRootLauncherTest, WhileTheMeetingAppIsChosenTheLaunchersActionsDoNothing)
{
    auto root = makeRoot();
    CaptureSourceMenu* sources = unfoldedSourceMenu(*root);
    ASSERT_TRUE(sources);
    sources->click();
    runUntilIdle();
    QAction* choose = action(*sources->menu(), QStringLiteral("Choose app…"));
    ASSERT_TRUE(choose);
    choose->trigger();
    // trigger() runs the action without closing the menu as a mouse click would, so the menu is
    // hidden by hand.
    sources->menu()->hide();
    runUntilIdle();
    QDialog* dialog = picker();
    ASSERT_TRUE(dialog) << "the picker is open";

    RecordingPanel& panel = root->recordingPanel();
    // The state is noted with the picker already open, so what is compared below is the effect of
    // the five actions alone.
    const QString recorderState = root->recorder().state();
    const QString noteMessage = root->notes().message();
    for (EdgeAction edge : { EdgeAction::dictate, EdgeAction::personalNote, EdgeAction::both, EdgeAction::notes,
             EdgeAction::scratchpad })
        panel.performEdgeAction(edge);
    runUntilIdle();
    EXPECT_EQ(root->recorder().state(), recorderState);
    EXPECT_FALSE(root->recorder().recording());
    EXPECT_EQ(root->notes().message(), noteMessage);
    EXPECT_EQ(root->notes().phase(), NoteSession::Phase::idle);
    EXPECT_FALSE(panel.navigationRequest());
    EXPECT_EQ(windowPresented, 0);

    // Without this second half the test would also pass if the actions never worked at all.
    // Closing the picker must make the same call act again.
    dialog->reject();
    runUntilIdle();
    panel.performEdgeAction(EdgeAction::notes);
    EXPECT_TRUE(panel.navigationRequest()) << "once the picker closed the actions act again";
    quit(root);
}

// The inbox's files are listed, dated and removed by a worker: the main thread never waits on them.
TEST_F(CompositionRootTest, TheShareInboxIsPrunedOnAWorkerAfterTheAsk)
{
    const QString item = fake.file(QStringLiteral("data/Cantomelle/group/ShareInbox/6B29FC40-CA47-1067-B31D-00DD010662DA"));
    ASSERT_TRUE(QDir().mkpath(item));
    const QString recording = item + QStringLiteral("/call.m4a");
    ASSERT_TRUE(QFile(recording).open(QIODevice::WriteOnly));
    // Access and modification time, both one second after the epoch in 1970, so the item is old by
    // any measure. The folder is dated as well, and after the recording was created in it, because
    // creating a file gives its folder a new modification time.
    const timespec longAgo[2] = { { 1, 0 }, { 1, 0 } };
    for (const QString& path : { recording, item })
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0), 0);

    auto root = makeRoot();
    root->pruneShareInbox();
    EXPECT_TRUE(QFileInfo::exists(item)) << "nothing was removed during the call";
    runUntilIdle();
    EXPECT_FALSE(QFileInfo::exists(item));
    quit(root);
}

} // namespace

TEST_F(CompositionRootTest, ADictationWhoseMicrophoneStartedCountsAsAnOpenedMicrophoneOnce)
{
    auto root = makeRoot();
    ASSERT_NE(fake.permissionChecks, nullptr);
    root->recorder().toggle();
    // Gives the start up to 4 s of manual time in steps of 0.1 s and stops as soon as the recorder
    // records. The assertion after the loop tells success from running out of steps.
    for (int step = 0; step < 40 && !root->recorder().recording(); ++step) {
        clock.advance(Seconds(0.1));
        runUntilIdle();
    }
    ASSERT_TRUE(root->recorder().recording()) << root->recorder().state().toStdString();
    // Lets the recording go on a little, so that counting the same dictation again would show up
    // as a number above one.
    clock.advance(Seconds(0.5));
    runUntilIdle();
    EXPECT_EQ(fake.permissionChecks->openedDictations, 1);
    quit(root);
}

TEST_F(CompositionRootTest, TheSetupReadsTheDesktopChecksTheHotKeyAndNoAccount)
{
    auto root = makeRoot();
    // The checks object comes from building the root, so its answers are set afterwards;
    // refreshSetupFacts() then reads them anew.
    fake.permissionChecks->microphoneStatus = CaptureAuthorization::authorized;
    fake.permissionChecks->enabled = true;
    root->refreshSetupFacts();
    const SetupFacts& facts = root->setupModel().facts();
    EXPECT_EQ(facts.microphone, PermissionFact::allowed);
    EXPECT_EQ(facts.speech, PermissionFact::allowed);
    EXPECT_TRUE(facts.accessibility);
    EXPECT_TRUE(facts.shortcutReady);
    EXPECT_FALSE(facts.accountConfigured);
    EXPECT_FALSE(facts.dictated);
    EXPECT_TRUE(root->permissions().allGranted());
    EXPECT_EQ(&root->permissions(), &root->permissions());
    quit(root);
}

TEST_F(CompositionRootTest, WithoutABackendTheAccountIsUnconfiguredAndSendsNothing)
{
    auto root = makeRoot();
    AccountModel& account = root->account();
    EXPECT_EQ(&account, &root->account());
    EXPECT_FALSE(account.configured());
    EXPECT_EQ(account.state(), AccountState::failed(AccountError::Kind::invalidConfiguration));
    EXPECT_FALSE(root->cloudProvider().renewer());
    // True means the link was recognised as the account's, not that signing in worked: the state
    // is still the same failure after the loop has run.
    EXPECT_TRUE(account.handleCallbackURL(QUrl(QStringLiteral("cantomelle://auth/callback?code=a"))));
    EXPECT_TRUE(account.showAccount()) << "the link still shows the account";
    runUntilIdle();
    EXPECT_EQ(account.state(), AccountState::failed(AccountError::Kind::invalidConfiguration));
    quit(root);
}

TEST_F(CompositionRootTest, ARefusedPublishableKeyLeavesTheAccountUnconfigured)
{
    AppPlatform platform = fake.platform();
    // The prefix has 15 characters, and 498 more make the 513 bytes asserted below. make() still
    // keeps such a key, so the refusal shows only in the account built from it.
    platform.backend = BackendConfiguration::make(QString(), QStringLiteral("sb_publishable_") + QString(498, QLatin1Char('k')),
        QStringLiteral("http://127.0.0.1:9"), QStringLiteral("org.cantomelle.Cantomelle"));
    ASSERT_EQ(platform.backend.publishableKey->toUtf8().size(), 513);
    auto root = makeRoot(std::move(platform));
    EXPECT_FALSE(root->account().configured());
    EXPECT_EQ(root->account().state(), AccountState::failed(AccountError::Kind::invalidConfiguration));
    EXPECT_FALSE(root->cloudProvider().renewer());
    quit(root);
}

TEST_F(CompositionRootTest, WithABackendTheAccountRenewsTheProviderAndIsRestoredAtLaunch)
{
    AppPlatform platform = fake.platform();
    platform.backend = BackendConfiguration::make(QString(), QStringLiteral("sb_publishable_test-key"),
        QStringLiteral("http://127.0.0.1:9"), QStringLiteral("org.cantomelle.Cantomelle"));
    auto root = makeRoot(std::move(platform));
    AccountModel& account = root->account();
    EXPECT_TRUE(account.configured());
    EXPECT_TRUE(root->cloudProvider().renewer());
    // Waits for both conditions, since the state read next could otherwise be one from the middle
    // of the restore.
    EXPECT_TRUE(processEventsUntil([&] { return account.hasRestored() && !account.isBusy(); }))
        << "by the speech backup's launch check";
    EXPECT_EQ(account.state(), AccountState::signedOut()) << "nothing saved in the keyring";
    // A link with the app's scheme but another purpose is not taken: the answer is false and the
    // account is not brought up.
    EXPECT_FALSE(account.handleCallbackURL(QUrl(QStringLiteral("cantomelle://import?item=a"))));
    EXPECT_FALSE(account.showAccount());
    root->refreshSetupFacts();
    EXPECT_TRUE(root->setupModel().facts().accountConfigured);
    quit(root);
}

TEST_F(CompositionRootTest, TheTryItStepCountsOnlyADictationConfirmedInItsField)
{
    auto root = makeRoot();
    root->setupModel().present(SetupPage::tryIt);
    // Moves the date on, so that the outcomes set below come later than the moment the step was
    // shown.
    clock.setDate(clock.date() + 5);
    root->recorder().setDeliveryOutcome(InsertionOutcome::unconfirmed);
    root->refreshSetupFacts();
    EXPECT_FALSE(root->setupModel().facts().dictated) << "a result only offered for copying";
    root->recorder().setDeliveryOutcome(InsertionOutcome::confirmed);
    // Facts are a snapshot: the new outcome counts only once they are refreshed, which is why each
    // outcome is followed by this call.
    root->refreshSetupFacts();
    EXPECT_TRUE(root->setupModel().facts().dictated);
    quit(root);
}

TEST_F(CompositionRootTest, ANoteLeftInItsRecoveryFileIsOfferedAtLaunchAndSavedToTheLibrary)
{
    SavedNote note;
    note.id = QUuid::createUuid();
    note.title = QStringLiteral("Voice note");
    note.body = QStringLiteral("go forward ten meters");
    // The recovery file sits beside the library, under its full name plus a suffix. The draft is
    // saved there before the root exists, as if an earlier run had left it.
    const QString recovery = fake.file(QStringLiteral("data/Cantomelle/mac-library.json.recorded-note"));
    NoteDraftStore(recovery).save(note, false);

    auto root = makeRoot();
    runUntilIdle();
    ASSERT_EQ(root->notes().phase(), NoteSession::Phase::review);
    EXPECT_EQ(root->notes().message(), QStringLiteral("Recovered transcript · review before saving"));
    EXPECT_FALSE(root->notes().start(NoteCaptureMode::voice)) << "no live driver in this build";

    root->notes().save();
    runUntilIdle();
    // Saving goes to disk in the background. The writes are awaited first, then the loop runs
    // again so that the session can hear of the result and change its message.
    test::waitFor(root->store().writesFinished());
    runUntilIdle();

    EXPECT_EQ(root->notes().message(), QStringLiteral("Note saved on this computer"));
    ASSERT_EQ(root->store().data().notes.size(), 1u);
    EXPECT_EQ(root->store().data().notes.front().body, QStringLiteral("go forward ten meters"));
    EXPECT_FALSE(QFile::exists(recovery));
    quit(root);
}

TEST_F(CompositionRootTest, AClipboardThatAKilledRunLeftOnDiskIsOfferedBackAtLaunch)
{
    const QString kept = fake.file(QStringLiteral("runtime/Cantomelle/kept-clipboard.json"));
    // One clipboard item with "A" as plain text, together with "dictated", the text that the
    // earlier run had pasted over it.
    writeFile(kept,
        KeptClipboardFile::encode({ { { { QStringLiteral("text/plain"), QByteArrayLiteral("A") } } },
            QStringLiteral("dictated") }));

    auto root = makeRoot();
    PendingClipboardRestore& restore = root->clipboardRecovery();
    EXPECT_TRUE(test::waitFor(PendingClipboardRestore::offerLeftover(&restore, *root->inputServices().clipboard)));
    EXPECT_TRUE(restore.available());
    // The callback is the user's answer, here yes. The clipboard has its old text at once, while
    // the kept file is checked only after the loop has run.
    restore.offerRestore([] { return true; });
    EXPECT_EQ(root->inputServices().clipboard->text(), QStringLiteral("A"));
    runUntilIdle();
    EXPECT_FALSE(QFile::exists(kept));
    quit(root);
}

TEST_F(CompositionRootTest, TheSetupsMicrophoneFollowsTheInputsComingAndGoing)
{
    auto root = makeRoot();
    Permissions& permissions = root->permissions();
    EXPECT_EQ(permissions.microphone(), CaptureAuthorization::notDetermined);
    // The sound server went away, and its inputs with it.
    fake.permissionChecks->microphoneStatus = CaptureAuthorization::restricted;
    // Changing the fake's status tells nobody; this signal is what makes Permissions look again.
    // The new value is expected straight after it, without running the event loop.
    Q_EMIT fake.audioHardware->devicesChanged();
    EXPECT_EQ(permissions.microphone(), CaptureAuthorization::restricted);
    quit(root);
}
