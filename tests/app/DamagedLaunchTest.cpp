// The real program launched with what it cannot use: recording names on no regular file, and a
// damaged settings file. It says so in its window, read over the accessibility bus, and loses
// nothing. Runs inside scripts/x11-session.
#include "AppProcess.h"
#include "ScreenReader.h"

#include "platform/x11/X11Session.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Upper limit in milliseconds for a single wait, 60 s, used for the exit and for the log lines.
constexpr int kProcessTimeoutMs = 60000;

// No sound server: nothing here plays or records.
class DamagedLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        ASSERT_TRUE(home.isValid());
    }

    // Ends the program by request and checks how it went. The exit is awaited first, since it can
    // be judged clean only once it has happened. A failed ASSERT in here leaves this helper alone,
    // and the calling test goes on.
    void quit(AppProcess& app)
    {
        app.terminate();
        ASSERT_TRUE(app.waitForExit(kProcessTimeoutMs));
        EXPECT_TRUE(app.exitedCleanly()) << app.exitDescription().toStdString();
    }

    AppHome home;
};

TEST_F(DamagedLaunchTest, RecordingNamesOnNoRegularFileAreRefusedWithTheImportsSentence)
{
    home.putOffSetup();
    TemporaryFolder folder;
    // The name ends like a recording's but leads to a character device that never reaches an end
    // of file, so judging by the extension would accept it.
    const QString device = folder.file(QStringLiteral("x.m4a"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    AppProcess app(home, { device, folder.file(QStringLiteral("absent.m4a")) });
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitUntilReady()) << app.exitDescription().toStdString() << joined(app.lines());

    ScreenReader reader(app.pid());
    EXPECT_TRUE(reader.waitForShown(
        QStringLiteral("Cantomelle can’t open that file as a recording. Choose an audio or video file.")))
        << joined(reader.shownNames());
    // One refusal is enough to show the sentence above, so the log is counted as well: the link
    // and the absent file must give exactly 2 lines.
    EXPECT_TRUE(processEventsUntil(
        [&] { return app.linesContaining(QStringLiteral("Recording refused reason=unreadableFile")) == 2; },
        kProcessTimeoutMs))
        << "one for each name" << joined(app.lines());
    quit(app);
}

TEST_F(DamagedLaunchTest, ADamagedSettingsFileIsKeptAndSaidOnceWithItsPlace)
{
    // Balanced JSON whose trouble is depth: 32 bytes of opening, 100,000 nested arrays and 2
    // closing braces, 200,034 bytes in all.
    const QByteArray damaged
        = R"({"list":{"type":"array","value":)" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}}";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(home.defaultsFile()).absolutePath()));
    {
        // The inner scope closes the file, which writes out what is buffered, before the program
        // starts and reads it.
        QFile file(home.defaultsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    AppProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitUntilReady()) << app.exitDescription().toStdString() << joined(app.lines());

    const QDir settings = QFileInfo(home.defaultsFile()).dir();
    const QStringList kept = settings.entryList({ QStringLiteral("defaults.damaged-*.json") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << joined(settings.entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    const QString keptPath = settings.filePath(kept.front());
    QFile keptFile(keptPath);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged) << "kept to the byte";

    ScreenReader reader(app.pid());
    // The sentence must carry the full path of the very file found above, not just its folder.
    EXPECT_TRUE(reader.waitForShown(QStringLiteral("Settings couldn’t be read, so Cantomelle started with its "
                                                   "defaults. The damaged file was kept as %1.")
                                        .arg(keptPath)))
        << joined(reader.shownNames());
    quit(app);

    // Settings are written again from now on, and the next launch has nothing to say.
    home.putOffSetup();
    AppProcess again(home);
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.waitUntilReady()) << again.exitDescription().toStdString() << joined(again.lines());
    EXPECT_EQ(again.linesContaining(QStringLiteral("User defaults damaged")), 0) << joined(again.lines());
    // Equal to the list from the first launch: the kept copy is still there and no second one has
    // joined it.
    EXPECT_EQ(settings.entryList({ QStringLiteral("defaults.damaged-*.json") }, QDir::Files), kept);
    quit(again);
}

} // namespace
} // namespace cantomelle::test
