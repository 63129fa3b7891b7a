/*
 * Runs a dictation in a child process, kills it at a named moment after Stop and opens the library
 * it left behind in this process. Where words were already known, opening the store is enough to
 * find them in the history. Where none were, the kept audio has to go through
 * finishStoppedDictation with a fake recognizer, whose answer the test gives by hand.
 */
#include "dictation/StoppedDictationFile.h"
#include "dictation/StoppedDictationRecovery.h"
#include "runtime/NotificationCenter.h"
#include "runtime/TaskHandle.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStore.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "support/platform/FakeSpeechEngines.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace cantomelle::test {
namespace {

// Kills the child at `moment` after Stop and opens its library as the next launch would.
struct KilledAfterStop {
    explicit KilledAfterStop(const char* moment)
        : killed(kill(moment)), store(library, notifications, checker, *defaults)
    {
        test::waitFor(store.writesFinished());
    }

    // True only when SIGKILL ended the child. A child that exits by itself or dies from another
    // signal gives false, so the tests stop before they read a library that proves nothing. It
    // runs while the object is still being built and may use only folder and library.
    bool kill(const char* moment) const
    {
        const int status = runChildProcess(CANTOMELLE_STOP_CRASH_CHILD,
            { QFile::encodeName(library), QByteArray(moment), QFile::encodeName(folder.path()) });
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Members are initialised in this order, and the order matters: the folder and the path exist
    // before the child runs, and the store opens the library only after the kill.
    TemporaryFolder folder;
    const QString library = folder.file(QStringLiteral("Cantomelle/mac-library.json"));
    const bool killed;
    NotificationCenter notifications;
    FakeSpellChecker checker;
    TemporaryUserDefaults defaults;
    LibraryStore store;
};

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
        // Each moment gets its own folder and library, so the single history entry expected below
        // can't come from an earlier case.
        KilledAfterStop launch(c.moment);
        ASSERT_TRUE(launch.killed);
        const LibraryStore& store = launch.store;
        EXPECT_FALSE(store.error());
        const auto& history = store.data().history;
        ASSERT_EQ(history.size(), 1u) << "the dictation is in the history after the launch";
        EXPECT_TRUE(history.front().text.toString().contains(QStringLiteral("words said before the stop")))
            << history.front().text.toString().toStdString();
        // An entry without any cleanup state also differs from "pending" and so counts as
        // finished.
        EXPECT_EQ(history.front().cleanupState != QStringLiteral("pending"), c.finished)
            << history.front().cleanupState.value_or(QString()).toStdString();
    }
}

// Killed just after a Stop that came before any words: the next launch puts the audio it kept
// into words and holds them as the checkpoint would have.
TEST(RecorderStopCrashTest, AStopBeforeAnyWordsSurvivesAKillAsItsAudio)
{
    KilledAfterStop launch("withoutWords");
    ASSERT_TRUE(launch.killed);
    LibraryStore& store = launch.store;
    EXPECT_TRUE(store.data().history.empty()) << "no words were known";

    auto file = std::make_shared<StoppedDictationFile>(LibraryFiles(launch.library).stoppedDictation());
    auto engine = std::make_shared<FakeSpeechRecognizer>();
    bool done = false;
    // Works on the test's own variables by reference, so the test must see done before it returns.
    auto finishing = [&]() -> QCoro::Task<void> {
        const SpeechRecognizerFactory factory = [engine](const QLocale&) { return engine; };
        QCoro::Task<void> finished = finishStoppedDictation(file, &store, factory);
        co_await finished;
        done = true;
    };
    TaskHandle<void> running = spawn(std::move(finishing));
    ASSERT_TRUE(processEventsUntil([&] { return engine->lastTask != nullptr; }, 10'000)) << "the audio was kept";
    int buffers = 0;
    // Takes buffers until none is left, which counts what the child had saved before it was
    // killed.
    while (engine->lastTask->request->takeAudio())
        ++buffers;
    EXPECT_GE(buffers, 10) << "a second of speech";
    SpeechRecognitionResult heard;
    heard.bestTranscription.formattedString = QStringLiteral("words said before the stop");
    heard.isFinal = true;
    // The fake engine doesn't answer by itself. This final result is what lets
    // finishStoppedDictation go on, store the words as pending and remove the audio file.
    engine->lastTask->handler(heard, std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return done; }, 10'000));

    ASSERT_EQ(store.data().history.size(), 1u);
    EXPECT_EQ(store.data().history.front().text, QStringLiteral("words said before the stop"));
    EXPECT_EQ(store.data().history.front().cleanupState, QStringLiteral("pending"));
    EXPECT_FALSE(QFile::exists(file->path()));
}

} // namespace
} // namespace cantomelle::test
