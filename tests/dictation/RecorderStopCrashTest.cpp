#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace cantomelle::test {
namespace {

// At each moment after Stop, a child killed there leaves the words for the next launch: as the
// checkpoint until the final text is known, then as the finished entry.
TEST(RecorderStopCrashTest, TheWordsOfAStoppedDictationSurviveAKillAtEveryMomentAfterStop)
{
    struct Case {
        const char* moment;
        bool finished;
    };
    const Case cases[] = {
        { "destination", false },
        { "field", false },
        { "lastWords", false },
        { "insertion", true },
        { "delivered", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TemporaryFolder folder;
        const QString library = folder.file(QStringLiteral("Cantomelle/mac-library.json"));
        const int status = runChildProcess(CANTOMELLE_STOP_CRASH_CHILD,
            { QFile::encodeName(library), QByteArray(c.moment), QFile::encodeName(folder.path()) });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        NotificationCenter notifications;
        FakeSpellChecker checker;
        TemporaryUserDefaults defaults;
        LibraryStore store(library, notifications, checker, *defaults);
        test::waitFor(store.writesFinished());
        EXPECT_FALSE(store.error());
        const auto& history = store.data().history;
        ASSERT_EQ(history.size(), 1u) << "the dictation is in the history after the launch";
        EXPECT_TRUE(history.front().text.toString().contains(QStringLiteral("words said before the stop")))
            << history.front().text.toString().toStdString();
        EXPECT_EQ(history.front().cleanupState != QStringLiteral("pending"), c.finished)
            << history.front().cleanupState.value_or(QString()).toStdString();
    }
}

} // namespace
} // namespace cantomelle::test
