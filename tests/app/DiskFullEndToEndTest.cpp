// The library's folder on a small file system of its own that fills up, as a full disk does:
// the dictation said meanwhile is held, it is in the library file within the retry's back-off
// once there is room again, and quitting while the disk is still full asks first. The real
// program on a private sound server, inside scripts/x11-session; mounting needs root.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "ScreenReader.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"

#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "support/EventLoop.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/SkipWhenMissing.h"
#include "support/StatusNotifierItemClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace cantomelle::test {
namespace {

constexpr int kProcessTimeoutMs = 30000;
// The first retry of a held save comes 15 s after the failed one; a little more for a busy machine.
constexpr int kBackOffMs = 15000 + 10000;
const QString kStartDictation = QStringLiteral("Start dictation");
const QString kStopDictation = QStringLiteral("Stop dictation");
const QString kInsertedNotSaved = QStringLiteral("Inserted, but couldn’t save to history.");

// A history that can't be read counts as not holding the sentence, so this can be polled while the
// file is missing or being written.
bool holdsTheSentence(const QString& libraryFile)
{
    const auto history = historyIn(libraryFile);
    return history && std::any_of(history->begin(), history->end(), [](const CaptureResult& entry) {
        return isTheSpokenSentence(entry.text.toString());
    });
}

// Sets up the whole scene before each test: sound server, tray watcher, small file system,
// program, then the window that receives the words. An ASSERT or skip in SetUp stops it midway,
// but TearDown still runs, so it has to cope with a half-built scene.
class DiskFullEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        if (::geteuid() != 0)
            GTEST_SKIP() << "a file system of its own for the library needs root to mount";
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(watcher.start()) << "the tray watcher's name is free on the session bus";
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        home.putOffSetup();
        folder = QFileInfo(home.libraryFile()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        // Mounted before the program starts, so that it opens its library on the small file system
        // and not in the folder underneath. Its 4 MiB fill up quickly and leave the machine's own
        // disk alone.
        ASSERT_EQ(
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700"),
            0)
            << std::strerror(errno);
        // Set only once the mount has succeeded, so TearDown never unmounts a folder that wasn't
        // mounted.
        mounted = true;
        app = std::make_unique<AppProcess>(home);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitUntilReady()) << app->exitDescription().toStdString() << joined(app->lines());
        // The item registers on its own time; front() below needs a list that isn't empty.
        ASSERT_TRUE(processEventsUntil([&] { return !watcher.items().empty(); }, kProcessTimeoutMs));
        item
            = std::make_unique<StatusNotifierItemClient>(watcher.items().front().service, watcher.items().front().path);
        // The words go into another application, whose window comes after the program's.
        window = std::make_unique<TextWindowProcess>(textWindowProgram());
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == window->pid(); }, kProcessTimeoutMs))
            << "the test window is in front";
        listener = std::make_unique<SpeakerListener>(*audio);
        ASSERT_TRUE(listener->start()) << "the speakers can be heard";
    }

    void TearDown() override
    {
        // Killed rather than asked to quit, since the program may be waiting for an answer to its
        // question. It goes before the unmount because it uses files there.
        if (app && app->running())
            app->kill();
        app.reset();
        if (mounted) {
            // A lazy unmount: the folder is detached at once even if something still holds a file
            // open in it.
            EXPECT_EQ(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH), 0) << std::strerror(errno);
        }
    }

    // Takes every free block of the library's file system.
    void fillTheDisk()
    {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(64 * 1024, '\0');
        // Each block is flushed, because a write that only reaches QFile's buffer succeeds even on
        // a full disk. At most 64 blocks of 64 KiB fit into 4 MiB.
        while (filler.write(block) == block.size() && filler.flush()) { }
        filler.close();
        QFile last(folder + QStringLiteral("/filler-tail"));
        ASSERT_TRUE(last.open(QIODevice::WriteOnly));
        // Single bytes take the space too small for a whole block, which would otherwise leave
        // room for a small save.
        while (last.write("x", 1) == 1 && last.flush()) { }
    }

    // Both files go, so a later fillTheDisk() starts afresh.
    void makeRoom()
    {
        QFile::remove(folder + QStringLiteral("/filler"));
        QFile::remove(folder + QStringLiteral("/filler-tail"));
    }

    std::optional<TrayMenuEntry> menuWhen(const std::function<bool(const TrayMenuEntry&)>& condition)
    {
        // The qualifier is needed: inside the class the plain name finds this member, which hides
        // the free function. The same holds for clickEntry.
        return test::menuWhen(*item, condition, kProcessTimeoutMs);
    }

    bool clickEntry(const QString& label) { return test::clickEntry(*item, label); }

    // The sentence dictated from the tray's menu; the status line once the dictation is over.
    std::optional<QString> dictate()
    {
        // The menu must offer "Stop dictation" before anything is played, or the start of the
        // sentence could be spoken before the dictation has begun.
        if (!processEventsUntil([&] { return listener->isQuiet(); }, kProcessTimeoutMs) || !clickEntry(kStartDictation)
            || !menuWhen([](const TrayMenuEntry& menu) { return entryLabelled(menu, kStopDictation).has_value(); }))
            return std::nullopt;
        // Stopping waits for the end of the playback, so that the sentence isn't cut short.
        if (!audio->playIntoMicrophone(kSpokenRecording)
            || !processEventsUntil([&] { return audio->playbackFinished(); }, kProcessTimeoutMs)
            || !clickEntry(kStopDictation))
            return std::nullopt;
        // "Start dictation" alone doesn't prove the end: the status line, the menu's first entry,
        // must also have left "Finishing". The check for children protects front().
        const auto idle = menuWhen([](const TrayMenuEntry& menu) {
            return entryLabelled(menu, kStartDictation).has_value() && !menu.children.empty()
                && !menu.children.front().label.startsWith(QStringLiteral("Finishing"));
        });
        return idle ? std::optional(idle->children.front().label) : std::nullopt;
    }

    // Members are destroyed in reverse order, so the listener goes before the sound server it was
    // built on, and the program before its home.
    std::unique_ptr<SpeakersAndMicrophone> audio;
    DesktopUser user;
    FakeStatusNotifierWatcher watcher;
    AppHome home;
    QString folder;
    bool mounted = false;
    std::unique_ptr<AppProcess> app;
    std::unique_ptr<StatusNotifierItemClient> item;
    std::unique_ptr<TextWindowProcess> window;
    std::unique_ptr<SpeakerListener> listener;
};

TEST_F(DiskFullEndToEndTest, AHeldDictationIsWrittenWhenThereIsRoomAgainAndQuittingWithTheDiskFullAsksFirst)
{
    fillTheDisk();
    const std::optional<QString> status = dictate();
    ASSERT_TRUE(status) << joined(app->lines());
    EXPECT_EQ(*status, kInsertedNotSaved);
    EXPECT_FALSE(holdsTheSentence(home.libraryFile())) << "nothing could be written";

    makeRoom();
    // No further dictation is made here, so the sentence can only arrive through the retry of the
    // held save.
    EXPECT_TRUE(processEventsUntil([&] { return holdsTheSentence(home.libraryFile()); }, kBackOffMs))
        << "the held dictation is written once there is room" << joined(app->lines());

    fillTheDisk();
    const std::optional<QString> second = dictate();
    ASSERT_TRUE(second) << joined(app->lines());
    // The first sentence is in the library by now, so holdsTheSentence() would be true whatever
    // happened to this one. The status line shows that it wasn't saved.
    EXPECT_EQ(*second, kInsertedNotSaved);
    ASSERT_TRUE(clickEntry(QStringLiteral("Quit Cantomelle")));
    EXPECT_TRUE(processEventsUntil(
        [&] { return user.shownWindowTitled(app->pid(), QStringLiteral("Quit Cantomelle?")).has_value(); },
        kProcessTimeoutMs))
        << "quitting asks first";
    ScreenReader reader(app->pid());
    // The count is 1 although two dictations failed at first: the one written since is no longer
    // held.
    EXPECT_TRUE(reader.waitForShown(QStringLiteral("1 dictation couldn’t be saved to history and will be lost.")))
        << joined(reader.shownNames());
    // The question is left unanswered, and TearDown ends the program.
    EXPECT_TRUE(app->running()) << "the program waits for the answer";
}

} // namespace
} // namespace cantomelle::test
