// The program's tray item as a desktop's tray host sees it over the session bus, and the
// program without a tray host. Runs inside scripts/x11-session.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "SpeakersAndMicrophone.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "runtime/UserDefaults.h"

#include "platform/linux/SphinxModel.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/x11/X11Session.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/SkipWhenMissing.h"
#include "support/StatusNotifierItemClient.h"

#include <gtest/gtest.h>

#include <ostream>

namespace cantomelle::test {
namespace {

// Upper limit for waits on the program, which runs as a process of its own; a wait whose condition
// comes true sooner ends sooner.
constexpr int kProcessTimeoutMs = 30000;

// One menu line as a test sees it. Entries default to enabled, so an expected list marks just the
// greyed ones.
struct Expected {
    QString label;
    bool enabled = true;
};

// The first level of the menu, separators shown as "-", each with its enabled state.
std::vector<Expected> shape(const TrayMenuEntry& menu)
{
    std::vector<Expected> entries;
    for (const auto& entry : visibleEntries(menu))
        entries.push_back({ entry.separator ? QStringLiteral("-") : entry.label, entry.enabled });
    return entries;
}

std::string describe(const std::vector<Expected>& entries)
{
    std::string text;
    for (const auto& entry : entries)
        text += "\n  " + entry.label.toStdString() + (entry.enabled ? "" : " (disabled)");
    return text;
}

bool sameShape(const std::vector<Expected>& got, const std::vector<Expected>& expected)
{
    // With both ends given, lists of different length compare unequal; the form with one end would
    // read past a shorter expected list.
    return std::equal(got.begin(), got.end(), expected.begin(), expected.end(),
        [](const Expected& a, const Expected& b) { return a.label == b.label && a.enabled == b.enabled; });
}

// The idle menu: the status line, the dictation button, then the entries always shown.
const std::vector<Expected> kIdleMenu = {
    { QStringLiteral("Ready"), false },
    { QStringLiteral("Start dictation") },
    { QStringLiteral("-") },
    { QStringLiteral("Open Cantomelle") },
    { QStringLiteral("Notes") },
    { QStringLiteral("Scratchpad") },
    { QStringLiteral("Quit Cantomelle") },
};

// Runs the program as a separate process against a tray host, a sound server and a home folder
// owned by the fixture. A test acts through the item's menu on the bus or through the desktop,
// then waits for the menu, the icon, the windows or the log to show the result.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        // The host must hold its name before the program starts; otherwise the program would
        // launch as on a desktop without a tray.
        ASSERT_TRUE(watcher.start()) << "the tray watcher's name is free on the session bus";
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        home.putOffSetup();
        // Called after the common settings and before the launch, so what a derived fixture writes
        // is there when the program first reads its defaults.
        prepareHome();
        app = std::make_unique<AppProcess>(home);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitUntilReady()) << app->exitDescription().toStdString() << joined(app->lines());
        // The registration and the log line travel on different sockets; either may come first.
        ASSERT_TRUE(processEventsUntil([&] { return !watcher.items().empty(); }, kProcessTimeoutMs))
            << "the item registered with the host";
        item
            = std::make_unique<StatusNotifierItemClient>(watcher.items().front().service, watcher.items().front().path);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown also after a skipped or failed SetUp, when there may be no
        // program yet. With one, a single logged warning fails the test.
        if (app) {
            EXPECT_TRUE(app->warnings().isEmpty()) << joined(app->warnings());
        }
    }

    // What the person set up before starting the program.
    virtual void prepareHome() {}

    std::optional<TrayMenuEntry> menuWhen(const std::function<bool(const TrayMenuEntry&)>& condition)
    {
        // The qualification picks the free helper; unqualified, the name would find this member
        // instead. An empty result means the condition was not met in time.
        return test::menuWhen(*item, condition, kProcessTimeoutMs);
    }

    bool clickEntry(const QString& label) { return test::clickEntry(*item, label); }

    void requireSpeechEngine()
    {
        if (!SphinxModel::installed().isInstalled())
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us is not installed");
    }

    // Destruction runs from the bottom up: the bus client goes first, then the program, and after
    // it the home, the tray host and the sound server it was using.
    std::unique_ptr<SpeakersAndMicrophone> audio;
    FakeStatusNotifierWatcher watcher;
    AppHome home;
    std::unique_ptr<AppProcess> app;
    std::unique_ptr<StatusNotifierItemClient> item;
};

TEST_F(TrayTest, TheItemRegistersOnceWithTheHostAndShowsTheIdleMenu)
{
    EXPECT_EQ(watcher.registrations(), 1);
    EXPECT_EQ(item->ownerPid(), app->pid());
    EXPECT_FALSE(item->menuPath().isEmpty());
    // An item may give its icon as pixels or by theme name, and either is enough.
    EXPECT_TRUE(!item->iconPixmaps().empty() || !item->iconName().isEmpty()) << "the item has an icon";

    const auto menu = item->readMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(sameShape(shape(*menu), kIdleMenu)) << describe(shape(*menu));
    EXPECT_EQ(app->linesContaining(QStringLiteral("Launch ready")), 1);
}

TEST_F(TrayTest, OpenCantomelleFrontsTheWindowOverAnotherApplication)
{
    DesktopUser user;
    ASSERT_TRUE(user.isValid());
    TextWindowProcess other(textWindowProgram());
    ASSERT_TRUE(other.start());
    // The person brings the other application forward, so a window the program maps late in its
    // launch cannot stay over it.
    const auto otherWindow = user.topWindowOf(other.pid());
    ASSERT_TRUE(otherWindow);
    user.raise(*otherWindow);
    user.focus(*otherWindow);
    // Keyboard focus and stacking order are separate in X11, so both must belong to the other
    // application before the click; a program window already on top would make the check below
    // pass without any raising.
    ASSERT_TRUE(
        processEventsUntil([&] { return user.frontmostPid() == other.pid() && user.topmostWindowPid() == other.pid(); },
            kProcessTimeoutMs))
        << "the other application is in front: frontmost " << user.frontmostPid().value_or(0) << ", topmost "
        << user.topmostWindowPid().value_or(0) << ", the other " << other.pid() << ", the program " << app->pid();

    ASSERT_TRUE(clickEntry(QStringLiteral("Open Cantomelle")));
    EXPECT_TRUE(processEventsUntil([&] { return user.topmostWindowPid() == app->pid(); }, kProcessTimeoutMs))
        << "the program's window is on top";
}

TEST_F(TrayTest, TheIconAndTheMenuFollowRecording)
{
    requireSpeechEngine();
    // The idle icon is kept in both its forms, as either may carry the difference. Leaving it
    // takes a change in one form; being back takes a match in both.
    const auto idleIcon = item->iconPixmaps();
    const QString idleIconName = item->iconName();

    ASSERT_TRUE(clickEntry(QStringLiteral("Start dictation")));
    const auto recording = menuWhen(
        [](const TrayMenuEntry& menu) { return entryLabelled(menu, QStringLiteral("Stop dictation")).has_value(); });
    ASSERT_TRUE(recording) << "the menu offers Stop dictation while recording";
    const auto entries = shape(*recording);
    ASSERT_GE(entries.size(), 3u) << describe(entries);
    EXPECT_FALSE(entries[0].enabled) << "the status line is text";
    EXPECT_EQ(entries[1].label, QStringLiteral("Stop dictation"));
    EXPECT_EQ(entries[2].label, QStringLiteral("Cancel"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return item->iconPixmaps() != idleIcon || item->iconName() != idleIconName; }, kProcessTimeoutMs))
        << "the icon changed when recording started";

    ASSERT_TRUE(clickEntry(QStringLiteral("Cancel")));
    const auto idle = menuWhen(
        [](const TrayMenuEntry& menu) { return entryLabelled(menu, QStringLiteral("Start dictation")).has_value(); });
    ASSERT_TRUE(idle);
    EXPECT_FALSE(entryLabelled(*idle, QStringLiteral("Cancel"))) << describe(shape(*idle));
    EXPECT_TRUE(processEventsUntil(
        [&] { return item->iconPixmaps() == idleIcon && item->iconName() == idleIconName; }, kProcessTimeoutMs))
        << "the icon is the idle one again";
}

class TrayDoubleTapTest : public TrayTest {
protected:
    void prepareHome() override
    {
        UserDefaults(home.defaultsFile())
            .setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("control"));
    }
    // The log line tells when the shortcut has begun to listen; taps sent earlier could go unseen.
    // The count must be exactly one, so a second such line would keep this waiting until the time
    // limit.
    bool waitUntilListening()
    {
        return processEventsUntil(
            [&] { return app->linesContaining(QStringLiteral("Double tap listening")) == 1; }, kProcessTimeoutMs);
    }
    bool recordingShown()
    {
        return menuWhen([](const TrayMenuEntry& menu) {
            return entryLabelled(menu, QStringLiteral("Stop dictation")).has_value();
        }).has_value();
    }
    // Start dictation is the title whenever nothing is being recorded, also while the last words
    // are being finished, so this tells that recording ended and not that the text is done.
    bool idleShown()
    {
        return menuWhen([](const TrayMenuEntry& menu) {
            return entryLabelled(menu, QStringLiteral("Start dictation")).has_value();
        }).has_value();
    }
};

TEST_F(TrayDoubleTapTest, DoubleTappingControlStartsDictationAndOneTapStopsIt)
{
    requireSpeechEngine();
    DesktopUser user;
    ASSERT_TRUE(user.isValid());
    ASSERT_TRUE(waitUntilListening()) << joined(app->lines());

    user.tapControl();
    user.tapControl();
    ASSERT_TRUE(recordingShown()) << "recording after the double tap";
    user.tapControl();
    EXPECT_TRUE(idleShown()) << "one tap stopped it";
}

// Taps with a person's timing (holds of 60 to 80 ms, taps 120 to 150 ms apart), on either
// Control key.
class TrayTimedDoubleTapTest : public TrayDoubleTapTest, public ::testing::WithParamInterface<quint32> { };

TEST_P(TrayTimedDoubleTapTest, ADoubleTapWithAPersonsTimingStartsDictationAndOneTapStopsIt)
{
    using namespace std::chrono_literals;
    requireSpeechEngine();
    DesktopUser user;
    ASSERT_TRUE(user.isValid());
    ASSERT_TRUE(waitUntilListening()) << joined(app->lines());

    // The program becoming active, its window brought over another application's and clicked,
    // leaves the listening tap as it is.
    TextWindowProcess other(textWindowProgram());
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == other.pid(); }, kProcessTimeoutMs));
    ASSERT_TRUE(clickEntry(QStringLiteral("Open Cantomelle")));
    ASSERT_TRUE(processEventsUntil([&] { return user.topmostWindowPid() == app->pid(); }, kProcessTimeoutMs));
    const auto window = user.topWindowOf(app->pid());
    ASSERT_TRUE(window);
    // The wait above was for stacking; focus is then given by hand, as raising a window need not
    // move it.
    user.focus(*window);
    ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == app->pid(); }, kProcessTimeoutMs));

    const quint32 control = GetParam();
    // A tap is its key, the pause before it and how long it is held. The first is held 70 ms and
    // the second follows after 60 ms, so the presses lie 130 ms apart and the pair ends at 210 ms.
    user.tapTimed({ { control, 0ms, 70ms }, { control, 60ms, 80ms } });
    ASSERT_TRUE(recordingShown()) << "recording after the double tap\n" << joined(app->lines());
    user.tapTimed({ { control, 0ms, 65ms } });
    EXPECT_TRUE(idleShown()) << "one tap stopped it";
    // Exactly one line of each kind by the end: the window changes and the taps must not have
    // added another.
    EXPECT_EQ(app->linesContaining(QStringLiteral("Double tap unavailable")), 1) << joined(app->lines());
    EXPECT_EQ(app->linesContaining(QStringLiteral("Double tap listening")), 1);
}

INSTANTIATE_TEST_SUITE_P(EitherControl, TrayTimedDoubleTapTest,
    ::testing::Values(X11KeySym::controlL, X11KeySym::controlR),
    [](const auto& info) { return info.param == X11KeySym::controlL ? std::string("Left") : std::string("Right"); });

enum class QuitBy { menu, terminateSignal, menuWhileRecording };

// Also used for test names, which allow letters, digits and underscores alone, so keep spaces and
// hyphens out. The return after the switch serves a value outside the enumerators.
std::string nameOf(QuitBy way)
{
    switch (way) {
    case QuitBy::menu:
        return "Menu";
    case QuitBy::terminateSignal:
        return "Sigterm";
    case QuitBy::menuWhileRecording:
        return "MenuWhileRecording";
    }
    return {};
}

void PrintTo(QuitBy way, std::ostream* out)
{
    *out << nameOf(way);
}

class TrayQuitTest : public TrayTest, public ::testing::WithParamInterface<QuitBy> { };

TEST_P(TrayQuitTest, QuittingEndsWithStatusZeroAndTakesTheItemAway)
{
    // Waiting for Stop dictation makes sure the recording runs before quitting, so that the exit
    // interrupts it and not an idle program.
    if (GetParam() == QuitBy::menuWhileRecording) {
        requireSpeechEngine();
        ASSERT_TRUE(clickEntry(QStringLiteral("Start dictation")));
        ASSERT_TRUE(menuWhen([](const TrayMenuEntry& menu) {
            return entryLabelled(menu, QStringLiteral("Stop dictation")).has_value();
        }));
    }
    if (GetParam() == QuitBy::terminateSignal)
        app->terminate();
    else
        ASSERT_TRUE(clickEntry(QStringLiteral("Quit Cantomelle")));

    ASSERT_TRUE(app->waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(app->exitedCleanly()) << app->exitDescription().toStdString();
    // Waited for separately, as the exit and the news that the item is gone come to this process
    // by different routes.
    EXPECT_TRUE(processEventsUntil([&] { return watcher.items().empty(); })) << "the item left the bus";
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayQuitTest,
    ::testing::Values(QuitBy::menu, QuitBy::terminateSignal, QuitBy::menuWhileRecording),
    [](const ::testing::TestParamInfo<QuitBy>& info) { return nameOf(info.param); });

// Without a host nothing shows a tray item, so the window is the program's only way in.
class NoTrayHostTest : public ::testing::TestWithParam<bool> { };

TEST_P(NoTrayHostTest, ClosingTheWindowQuits)
{
    CANTOMELLE_REQUIRE_X11();
    const auto audio = SpeakersAndMicrophone::start();
    if (!audio)
        CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
    const bool watcherWithoutHost = GetParam();
    // The argument makes a watcher that reports no host. It is built in both cases, but takes its
    // name on the bus just when started, so the other case has no watcher at all.
    FakeStatusNotifierWatcher watcher(false);
    if (watcherWithoutHost) {
        ASSERT_TRUE(watcher.start());
    }
    AppHome home;
    home.setSoundServer(audio->serverAddress());
    home.putOffSetup();
    AppProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitUntilReady()) << app.exitDescription().toStdString() << joined(app.lines());
    // With a watcher but no host the program must not register; with none started the count is
    // zero anyway.
    EXPECT_EQ(watcher.registrations(), 0);

    DesktopUser user;
    ASSERT_TRUE(user.isValid());
    // Tried again until there was a window to close, as it may be mapped after the program says it
    // is ready.
    ASSERT_TRUE(processEventsUntil([&] { return user.closeWindowsOf(app.pid()); }, kProcessTimeoutMs))
        << "the window is shown";
    ASSERT_TRUE(app.waitForExit(kProcessTimeoutMs)) << "closing the window quit the program" << joined(app.lines());
    EXPECT_TRUE(app.exitedCleanly()) << app.exitDescription().toStdString();
    // Repeated here because this fixture does not derive from TrayTest, whose TearDown does it.
    EXPECT_TRUE(app.warnings().isEmpty()) << joined(app.warnings());
}

INSTANTIATE_TEST_SUITE_P(Desktops, NoTrayHostTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "WatcherWithoutHost" : "NoWatcher");
});

} // namespace
} // namespace cantomelle::test
