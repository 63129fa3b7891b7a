/*
 * Checks that a note survives the sudden death of the process recording it. Each round runs a
 * child program on an empty recovery path, expects it to die by SIGKILL, then builds a session
 * here on the file it left. The recovered body is compared with the count of results in the
 * child's log.
 */
#include "NoteSessionFixture.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <sys/wait.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Returns a wait status and not a plain exit code, so the caller must take it apart with the WIF
// macros.
int runChild(const QString& recovery, const QString& log, unsigned seed)
{
    return runChildProcess(CANTOMELLE_NOTE_CRASH_CHILD,
        { QFile::encodeName(recovery), QFile::encodeName(log), QByteArray::number(seed) });
}

// The number of results the last line of the log says were checkpointed.
int loggedResults(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Splitting gives at least one element even for an empty log, so back() has something to
    // return.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.back().isEmpty() ? 0 : lines.back().toInt();
}

// Rebuilds the expected body from the count alone: 2 gives word0 and word1 with a blank line
// between.
QString bodyOf(int results)
{
    QStringList words;
    for (int i = 0; i < results; ++i)
        words << QStringLiteral("word%1").arg(i);
    return words.join(QStringLiteral("\n\n"));
}

using NoteSessionCrashTest = NoteSessionTest;

TEST_F(NoteSessionCrashTest, TheNextStartRecoversTheLastCheckpointAfterAKillAtAnyPoint)
{
    const QString log = folder.file(QStringLiteral("crash-log"));
    std::random_device entropy;
    for (int round = 0; round < 12; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        QFile::remove(log);
        // Without this the new round could recover the draft of the round before.
        QFile::remove(recoveryFile());
        const int status = runChild(recoveryFile(), log, seed);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        makeSession();
        const int logged = loggedResults(log);
        if (!session().draft()) {
            // Having no draft is right only if the child had logged no checkpoint.
            EXPECT_EQ(logged, 0);
            EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
            continue;
        }
        EXPECT_EQ(session().phase(), NoteSession::Phase::review);
        EXPECT_EQ(session().message(), QStringLiteral("Recovered transcript · review before saving"));
        // The result being written when the child died may have reached the disk or not.
        const QString body = session().draft()->body;
        EXPECT_TRUE(body == bodyOf(logged) || body == bodyOf(logged + 1)) << body.toStdString();
    }
}

} // namespace
