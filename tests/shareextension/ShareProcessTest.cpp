// The real helper, in a home of the test's own, against a stand-in for the running application.
#include "runtime/JsonCoding.h"
#include "shareinbox/ShareInbox.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/WaveFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// An upper limit, not a delay: waits end as soon as their condition holds. It has to stay well
// above the five seconds the helper waits for an answer.
constexpr int kProcessTimeoutMs = 30000;

class ShareProcessTest : public ::testing::Test {
protected:
    // Prepares the environment both processes run in. A failed assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        // The helper runs from a private folder because what lies beside it matters: one test puts
        // a cantomelle program there, the others leave the place empty.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CANTOMELLE_SHARE_PROGRAM), bin.file(QStringLiteral("cantomelle-share"))));
        environment.insert(QStringLiteral("HOME"), home.path());
        // An inherited value would take the place of the default under HOME, and the inbox member
        // below, which is built on home's .local/share, would look in the wrong folder.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No application of the machine's own is found.
        environment.insert(QStringLiteral("PATH"), bin.file(QStringLiteral("nothing")));
        environment.insert(QStringLiteral("CANTOMELLE_FAKE_INSTANCE_LOG"), home.file(QStringLiteral("instance.log")));
        QFile recording(home.file(QStringLiteral("call.wav")));
        ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
        // 1600 samples at 16000 per second: a tenth of a second of sound.
        recording.write(pcm16Wave(std::vector<qint16>(1600, 100), 16000));
    }
    // The silence test ends with the helper still running, so whatever is left is killed and
    // waited for before the fixture's folders are destroyed.
    void TearDown() override
    {
        for (QProcess* process : { &helper, &instance }) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kProcessTimeoutMs);
            }
        }
    }

    // Returns once the log says "listening". A helper started earlier could find no socket and
    // take the path for an application that is not running.
    void startInstance(const QString& answer)
    {
        QProcessEnvironment told = environment;
        told.insert(QStringLiteral("CANTOMELLE_FAKE_INSTANCE_ANSWER"), answer);
        instance.setProcessEnvironment(told);
        instance.start(QStringLiteral(CANTOMELLE_FAKE_INSTANCE), {});
        ASSERT_TRUE(processEventsUntil([&] { return log().contains(QStringLiteral("listening")); }, kProcessTimeoutMs));
    }
    void startHelper(const QStringList& arguments)
    {
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(bin.file(QStringLiteral("cantomelle-share")), arguments);
        ASSERT_TRUE(helper.waitForStarted(kProcessTimeoutMs));
    }
    // The helper's exit status for `arguments`, when it ends by itself.
    int share(const QStringList& arguments)
    {
        startHelper(arguments);
        // Waits by processing events, because this is also how QProcess learns that the helper has
        // ended. The exit code means something only after a normal exit, so that is checked first.
        EXPECT_TRUE(processEventsUntil([&] { return helper.state() == QProcess::NotRunning; }, kProcessTimeoutMs));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        return helper.exitCode();
    }
    // Reads the whole file afresh each time. A file that does not exist yet counts as an empty
    // log, which lets callers poll before the instance has written anything.
    QStringList log() const
    {
        QFile file(home.file(QStringLiteral("instance.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Hidden entries count too, so an unfinished or dot-named leftover would show up in the tests.
    QStringList items() const
    {
        return QDir(inbox.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TemporaryFolder home;
    TemporaryFolder runtime;
    TemporaryFolder bin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Initialized from home, so it must stay declared after it.
    ShareInbox inbox { home.file(QStringLiteral(".local/share/Cantomelle/group/ShareInbox")) };
    QProcess instance;
    QProcess helper;
};

TEST_F(ShareProcessTest, AnAcknowledgedLinkEndsWithStatusZeroAndTheItemStays)
{
    startInstance(QStringLiteral("acknowledge"));
    EXPECT_EQ(share({ home.file(QStringLiteral("call.wav")) }), 0);
    ASSERT_EQ(items().size(), 1);
    const QStringList received = log().filter(QStringLiteral("received"));
    ASSERT_EQ(received.size(), 1);
    const QStringList handed = received.front().split(QLatin1Char('\t'));
    // The line splits into the word "received" and then the arguments, so the link is at index 1;
    // further arguments are allowed.
    ASSERT_GE(handed.size(), 2);
    EXPECT_EQ(handed[1], QStringLiteral("cantomelle://import?item=") + items().front());
    EXPECT_TRUE(inbox.fileOf(*parseUuid(items().front())));
}

TEST_F(ShareProcessTest, SilenceLosesTheItemAndTheHelperWaitsForOk)
{
    startInstance(QStringLiteral("silence"));
    startHelper({ home.file(QStringLiteral("call.wav")) });
    // Once the message has been logged, the helper is in its wait for an answer, so the item can
    // be seen before it is removed.
    ASSERT_TRUE(processEventsUntil([&] { return !log().filter(QStringLiteral("received")).isEmpty(); }, kProcessTimeoutMs));
    ASSERT_EQ(items().size(), 1) << "stored before the link went out";
    // Five seconds without an answer: the application did not open.
    EXPECT_TRUE(processEventsUntil([&] { return items().isEmpty(); }, kProcessTimeoutMs));
    EXPECT_EQ(helper.state(), QProcess::Running) << "the failure shows until OK is pressed";
}

TEST_F(ShareProcessTest, WithNoInstanceTheApplicationBesideItIsStartedWithoutArguments)
{
    // No instance is started by the test, so nothing listens and the helper has to launch this
    // copy, which acknowledges by default. The recording is passed as a file URL here, not as a
    // path.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CANTOMELLE_FAKE_INSTANCE), bin.file(QStringLiteral("cantomelle"))));
    EXPECT_EQ(share({ QUrl::fromLocalFile(home.file(QStringLiteral("call.wav"))).toString() }), 0);
    // Compares the whole list: one bare "started" shows a single launch, and an argument would
    // have added a tab and text to the line.
    EXPECT_EQ(log().filter(QStringLiteral("started")), QStringList { QStringLiteral("started") });
    EXPECT_EQ(log().filter(QStringLiteral("received")).size(), 1);
    EXPECT_EQ(items().size(), 1);
}

TEST(ShareDesktopEntries, AreValid)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("desktop-file-validate (desktop-file-utils) is not installed");
    for (const char* entry : { CANTOMELLE_SHARE_DESKTOP_ENTRY, CANTOMELLE_APP_DESKTOP_ENTRY }) {
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, { QString::fromUtf8(entry) });
        ASSERT_TRUE(check.waitForFinished(kProcessTimeoutMs));
        // The streamed text is evaluated only on failure. On success the output is still unread
        // for the next check, which also rejects warnings that come with exit code 0.
        EXPECT_EQ(check.exitCode(), 0) << entry << ": " << check.readAll().toStdString();
        EXPECT_TRUE(check.readAll().isEmpty()) << entry;
    }
}

} // namespace
