/*
 * Lets child processes update an account's sync state until SIGKILL stops them, then loads the
 * state here and compares its pending count with the children's logs. The two writer tests build
 * on the state left by earlier rounds, while the creation test clears the folder each time. Seeds
 * are random and appear in the trace of a failure, so a round's kill delay can be chosen again.
 */
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncStoreQueue.h"

#include "SyncFixtures.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>

using namespace cantomelle;

namespace {

// Returns the raw wait status, not an exit code. Without a mode the child gets three arguments and
// expects the state to exist already.
int runChild(const QString& root, const QString& log, unsigned seed, const char* mode = nullptr)
{
    QList<QByteArray> arguments { QFile::encodeName(root), QFile::encodeName(log), QByteArray::number(seed) };
    if (mode)
        arguments << mode;
    return test::runChildProcess(CANTOMELLE_SYNC_STATE_CRASH_CHILD, arguments);
}

// A child that exits by itself, such as with status 3 after a failed update, does not count as
// killed and fails the round.
bool killed(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The last count the child's log reports, 0 when none. A child may commit one update it did
// not live to report, so the count a round starts from can be ahead of the log.
qint64 lastLoggedCount(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 last = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // "count 12" gives 12: the prefix is six characters long, and later lines replace earlier
        // ones.
        if (line.startsWith("count "))
            last = line.mid(6).toLongLong();
    }
    return last;
}

class SyncStateCrash : public ::testing::Test {
protected:
    QString root() const { return m_temp.path() + QStringLiteral("/sync"); }
    QString log(int child) const { return m_temp.file(QStringLiteral("log-%1").arg(child)); }

    qint64 committedCount()
    {
        // Loading also clears what a killed writer left behind, so the check for temporaries has
        // to come after it.
        const SyncDeviceState state = test::waitFor(queue.load());
        EXPECT_TRUE(temporaries().isEmpty()) << "a temporary survived the load";
        return qint64(state.replica.pending.size());
    }

    QStringList temporaries() const
    {
        // The names start with a dot, so they are listed only with the Hidden filter.
        return QDir(store.directory())
            .entryList({ QStringLiteral(".state-*.tmp") }, QDir::Files | QDir::Hidden | QDir::System);
    }

    // The order of these members matters: store is initialized from root(), which reads m_temp,
    // and queue is built from store.
    test::TemporaryFolder m_temp;
    SyncDiskStore store { QUrl::fromLocalFile(root()), synctest::uuid(1) };
    SyncStoreQueue queue { store };
    std::random_device entropy;
};

TEST_F(SyncStateCrash, AKilledWriterLeavesTheLastCommittedStateOrTheOneBeingCommitted)
{
    test::waitFor(queue.create(nullptr, {}));
    for (int round = 0; round < 40; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        const qint64 before = committedCount();
        ASSERT_TRUE(killed(runChild(root(), log(0), seed)));
        // A child killed before its first report adds nothing to the log, so the count before the
        // round is the lower bound. With 12 before and 15 logged, the state must hold 15 or 16.
        const qint64 reported = std::max(before, lastLoggedCount(log(0)));
        const qint64 count = committedCount();
        EXPECT_TRUE(count == reported || count == reported + 1) << count << " after " << reported << " reported";
    }
}

TEST_F(SyncStateCrash, TwoKilledWritersOfOneAccountLoseNothingTheyReported)
{
    test::waitFor(queue.create(nullptr, {}));
    for (int round = 0; round < 40; ++round) {
        const unsigned seeds[2] = { entropy(), entropy() };
        SCOPED_TRACE(testing::Message() << "round " << round << " seeds " << seeds[0] << " " << seeds[1]);
        const qint64 before = committedCount();
        int status[2] = {};
        // runChild returns when its child has ended, so the second one needs its own thread for
        // both to write at the same time.
        std::thread other([&] { status[1] = runChild(root(), log(1), seeds[1]); });
        status[0] = runChild(root(), log(0), seeds[0]);
        other.join();
        ASSERT_TRUE(killed(status[0]) && killed(status[1]));
        const qint64 reported = std::max({ before, lastLoggedCount(log(0)), lastLoggedCount(log(1)) });
        const qint64 count = committedCount();
        EXPECT_GE(count, reported);
        EXPECT_LE(count, reported + 2) << "each child commits at most one update it did not report";
    }
}

TEST_F(SyncStateCrash, AKillDuringCreationLeavesNoStateOrAWholeOne)
{
    for (int round = 0; round < 40; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        ASSERT_TRUE(QDir(root()).removeRecursively());
        // A "created" line left from an earlier round would be taken for this child's report.
        QFile::remove(log(0));
        ASSERT_TRUE(killed(runChild(root(), log(0), seed, "create")));
        try {
            test::waitFor(queue.load());
        } catch (const SyncDiskFailureError& e) {
            // Having no state is the one failure allowed here; a partly written file would give
            // another kind.
            ASSERT_EQ(e.failure(), SyncDiskFailure { SyncDiskFailure::Kind::missing });
            QFile created(log(0));
            // The child logs "created" after its create returned, so a missing state with that
            // line would be a lost commit.
            EXPECT_FALSE(created.open(QIODevice::ReadOnly) && created.readAll().contains("created"));
            // Creation must also succeed in whatever folder the killed child left.
            test::waitFor(queue.create(nullptr, {}));
        }
        EXPECT_TRUE(temporaries().isEmpty());
    }
}

} // namespace
