// One program per user: a second launch hands over to the first and ends, and a lock left by
// a killed program does not keep the next one from starting. Runs inside scripts/x11-session.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "SetupGuideWindow.h"
#include "SpeakersAndMicrophone.h"

#include "platform/x11/X11Session.h"
#include "support/SkipWhenMissing.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// This limit applies to each wait separately, so a test with several waits can take much longer
// than 30 s before it fails.
constexpr int kProcessTimeoutMs = 30000;

// Both tests begin with the first program running and its setup guide on the screen. GoogleTest
// builds a new fixture for each test, so neither sees the lock, socket or processes of the other.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        ASSERT_TRUE(user.isValid());
        first = launch();
        // A fatal failure in SetUp keeps the test body from running, so the tests use `first`
        // without checking it again.
        ASSERT_TRUE(first->waitUntilReady()) << first->exitDescription().toStdString() << joined(first->lines());
        ASSERT_TRUE(waitForSetupGuide(user, first->pid(), kProcessTimeoutMs)) << joined(first->lines());
    }

    std::unique_ptr<AppProcess> launch(QStringList arguments = {})
    {
        // ASSERT_TRUE needs a function that returns void, so a failed start is only recorded here
        // and the caller still gets the object. Callers therefore wait for readiness or for the
        // exit themselves.
        auto app = std::make_unique<AppProcess>(home, std::move(arguments));
        EXPECT_TRUE(app->start());
        return app;
    }

    // Members are destroyed in reverse order, so `first` goes before the desktop user, the home
    // and the sound server it was started with.
    std::unique_ptr<SpeakersAndMicrophone> audio;
    AppHome home;
    DesktopUser user;
    std::unique_ptr<AppProcess> first;
};

TEST_F(SingleInstanceTest, ASecondLaunchExitsWithStatusZeroAndTheFirstFrontsItsWindow)
{
    const QFileInfo folder(home.runtimeFolder() + QStringLiteral("/cantomelle"));
    EXPECT_TRUE(folder.isDir()) << "the lock and the socket live in the runtime folder";
    // The mask drops the owner's bits: 0700 leaves nothing and passes, while 0750 leaves ReadGroup
    // and ExeGroup and fails.
    EXPECT_EQ(folder.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions())
        << "only the user reaches it";

    // Another window has to cover the first program's window, or the check after the second launch
    // would pass without anything having been raised.
    TextWindowProcess other(textWindowProgram());
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(
        processEventsUntil([&] { return user.frontmostPid() == other.pid() && user.topmostWindowPid() == other.pid(); },
            kProcessTimeoutMs))
        << "text window " << other.pid() << ", program " << first->pid() << "; focused "
        << user.frontmostPid().value_or(0) << ", on top " << user.topmostWindowPid().value_or(0) << joined(first->lines());

    const auto second = launch();
    ASSERT_TRUE(second->waitForExit(kProcessTimeoutMs)) << "the second launch ended by itself";
    EXPECT_TRUE(second->exitedCleanly()) << second->exitDescription().toStdString();
    EXPECT_EQ(second->linesContaining(QStringLiteral("Launch ready")), 0) << "it handed over before it started up";
    EXPECT_TRUE(second->warnings().isEmpty()) << joined(second->warnings());

    EXPECT_TRUE(processEventsUntil([&] { return user.topmostWindowPid() == first->pid(); }, kProcessTimeoutMs))
        << "the first program's window is on top";
    EXPECT_TRUE(first->running());
    // Still one line, so the hand-over did not make the first program start up again.
    EXPECT_EQ(first->linesContaining(QStringLiteral("Launch ready")), 1);

    first->terminate();
    ASSERT_TRUE(first->waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(first->exitedCleanly()) << first->exitDescription().toStdString();
    EXPECT_TRUE(first->warnings().isEmpty()) << joined(first->warnings());
}

TEST_F(SingleInstanceTest, TheLockOfAKilledProgramIsTakenOverByTheNextLaunch)
{
    first->kill();
    // The next launch must find only what the dead program left behind, not a program that can
    // still answer.
    ASSERT_FALSE(first->running());

    const auto next = launch();
    ASSERT_TRUE(next->waitUntilReady()) << next->exitDescription().toStdString() << joined(next->lines());
    EXPECT_TRUE(next->running()) << "it did not take itself for a second launch";

    // And it is the one instance now: a further launch hands over to it.
    const auto another = launch();
    // Exiting by itself shows that `next` really holds the lock it took over; being ready alone
    // would not show that.
    ASSERT_TRUE(another->waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(another->exitedCleanly()) << another->exitDescription().toStdString();
    EXPECT_TRUE(next->running());

    next->terminate();
    ASSERT_TRUE(next->waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(next->exitedCleanly()) << next->exitDescription().toStdString();
    EXPECT_TRUE(next->warnings().isEmpty()) << joined(next->warnings());
    EXPECT_TRUE(another->warnings().isEmpty()) << joined(another->warnings());
}

} // namespace
} // namespace cantomelle::test
