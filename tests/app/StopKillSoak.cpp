// Kills the real program at random moments after Stop, as a crash or a power cut would, and
// counts the stopped dictations the next launch still has. Not a ctest: run it with
// scripts/stop-kill-soak, which gives the number of kills.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"

#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iostream>

namespace cantomelle::test {
namespace {

constexpr int kTimeoutMs = 60000;
// Stop → text takes a few hundred milliseconds; past that the dictation is delivered and kept.
constexpr int kLatestKillMs = 500;

int killsAsked()
{
    // An unset, non-numeric, zero or negative value gives the default of 50.
    const int asked = qEnvironmentVariableIntValue("CANTOMELLE_SOAK_KILLS");
    return asked > 0 ? asked : 50;
}

std::size_t historySize(const QString& libraryFile)
{
    // An unreadable library counts as empty: before the first dictation that gives 0, and after a
    // relaunch it keeps the wait going until the file can be read.
    const auto history = historyIn(libraryFile);
    return history ? history->size() : 0;
}

TEST(StopKillSoak, EveryStoppedDictationOutlivesAKill)
{
    CANTOMELLE_REQUIRE_X11();
    if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    const auto audio = SpeakersAndMicrophone::start();
    if (!audio)
        CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
    DesktopUser user;
    ASSERT_TRUE(user.isValid());
    AppHome home;
    ASSERT_TRUE(home.isValid());
    home.setSoundServer(audio->serverAddress());
    home.putOffSetup();
    SpeakerListener listener(*audio);
    // The rounds below find the moment of the stop by counting the "stopped" lines in the
    // program's output, which they expect from this diagnostic.
    const QStringList arguments { QStringLiteral("--input-diagnostic") };

    auto app = std::make_unique<AppProcess>(home, arguments);
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitUntilReady()) << app->exitDescription().toStdString();
    // The listener is started once and serves all rounds, since it hears the speakers and not one
    // particular program.
    ASSERT_TRUE(listener.start()) << "the speakers can be heard";

    int killed = 0;
    QStringList lost;
    for (int round = 0; round < killsAsked(); ++round) {
        // Read again in each round, so a dictation lost earlier does not make a later round fail
        // too.
        const std::size_t before = historySize(home.libraryFile());
        // The program's window takes the focus when it opens; the window to dictate into comes after.
        TextWindowProcess window(textWindowProgram());
        ASSERT_TRUE(window.start());
        ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == window.pid(); }, kTimeoutMs));

        const int stopsBefore = app->linesContaining(QStringLiteral("stopped"));
        const auto missed = dictateTheSentence(user, *audio, listener, kTimeoutMs);
        ASSERT_FALSE(missed) << "round " << round << ": " << missed->toStdString() << joined(app->lines());
        // The stop cue alone does not start the clock; the program must also have reported the
        // stop, so that the delay is measured from a stop it has taken in.
        ASSERT_TRUE(processEventsUntil(
            [&] { return app->linesContaining(QStringLiteral("stopped")) > stopsBefore; }, kTimeoutMs))
            << "round " << round << ": the stop is in the input diagnostic" << joined(app->lines());

        // bounded() excludes its upper limit, so the + 1 makes the range 0 to 500 ms inclusive.
        const int delayMs = int(QRandomGenerator::global()->bounded(kLatestKillMs + 1));
        QElapsedTimer sinceStop;
        sinceStop.start();
        // Waits by running the event loop, so the child processes' output is still read meanwhile.
        // The limit of 2000 ms lies well above the longest delay, so the timer is what ends the
        // wait.
        processEventsUntil([&] { return sinceStop.hasExpired(delayMs); }, kLatestKillMs * 4);
        app->kill();
        ASSERT_TRUE(app->waitForExit(kTimeoutMs));
        ++killed;
        // The files are looked at between the kill and the next launch, so they show what the kill
        // left and not what the new program made of it. They only explain the result and do not
        // decide it.
        const bool checkpointed = QFile::exists(home.libraryFile() + QStringLiteral(".pending"));
        const QFileInfo library(home.libraryFile());
        // For a library named x.json this matches .x.json.pending.*; the leading dot makes such
        // files hidden, so entryList() finds them only with QDir::Hidden.
        const bool leftover = !QDir(library.absolutePath())
                                   .entryList({ QLatin1Char('.') + library.fileName() + QStringLiteral(".pending.*") },
                                       QDir::Files | QDir::Hidden)
                                   .isEmpty();
        // Taken now because `app` is replaced below. With 30 lines the copy starts at index 18;
        // with fewer than 12, max() keeps the start at 0.
        const QStringList lastLines = app->lines().mid(std::max(0, int(app->lines().size()) - 12));

        app = std::make_unique<AppProcess>(home, arguments);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitUntilReady()) << app->exitDescription().toStdString();
        // One more entry is enough, whatever its cleanup state: the question is whether the
        // dictation survived, not whether it was finished.
        const bool kept = processEventsUntil(
            [&] { return historySize(home.libraryFile()) > before; }, 10000);
        std::cout << "kill " << round + 1 << ": " << delayMs << " ms after the stop, "
                  << (kept ? "kept" : "LOST") << (checkpointed ? " (a checkpoint was on disk)" : "")
                  << (leftover ? " (a checkpoint cut short was on disk)" : "") << std::endl;
        // A loss is noted and the rounds go on, so one run shows how many kills lose a dictation
        // and at which delays.
        if (!kept) {
            lost.append(QStringLiteral("%1 ms").arg(delayMs));
            std::cout << "  its last lines:\n" << joined(lastLines) << std::endl;
        }
    }
    std::cout << "killed after Stop: " << killed << ", kept: " << killed - lost.size()
              << ", lost: " << lost.size() << std::endl;
    EXPECT_TRUE(lost.isEmpty()) << "lost the dictations killed " << lost.join(QStringLiteral(", ")).toStdString()
                                << " after the stop";
}

} // namespace
} // namespace cantomelle::test
