/*
 * Runs the child program, kills it or lets it finish, then loads the state it left on disk. The
 * adoption's id comes back through the child's output, while the word and the state come back
 * through files in the shared temporary folder.
 */
#include "SyncEngineFixture.h"
#include "SyncFixtures.h"

#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "sync/engine/SyncStoreQueue.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

struct CrashRow {
    const char* name;
    const char* mode;
    // Whether the adoption is still recorded on the next load.
    bool adoptionLeft;
};

class SyncDecisionCrash : public ::testing::TestWithParam<CrashRow> { };

// The child is killed, or ends, once its local step wrote the adopted word; the state it
// leaves either still holds the whole adoption, to be replayed, or none.
TEST_P(SyncDecisionCrash, TheNextLoadHoldsTheWholeAdoptionOrNone)
{
    test::TemporaryFolder folder;
    test::SpawnedChild child;
    ASSERT_TRUE(child.start(CANTOMELLE_SYNC_DECISION_CRASH_CHILD, { folder.path().toUtf8(), GetParam().mode }));
    // A row that expects the adoption to be left is also the one whose child must be killed, since
    // that child never ends by itself.
    const bool holds = GetParam().adoptionLeft;
    // An early exit of the child ends the wait too, so a failure shows its output without using up
    // the 60 seconds.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return (holds && child.output().contains("local\n")) || !child.running(); }, 60000))
        << child.output().toStdString();
    if (holds) {
        child.kill();
        ASSERT_TRUE(test::processEventsUntil([&] { return !child.running(); }, 60000));
        ASSERT_TRUE(child.killed()) << child.output().toStdString();
    } else {
        ASSERT_EQ(child.exitCode(), 0) << child.output().toStdString();
    }
    const QByteArray output = child.output();
    const qsizetype at = output.indexOf("adopted ");
    ASSERT_GE(at, 0) << output.toStdString();
    // "adopted " is 8 characters long and a UUID without braces is 36.
    const QUuid adoptionID = QUuid::fromString(output.mid(at + 8, 36));

    QFile library(folder.file(QStringLiteral("library.txt")));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_TRUE(library.readAll().contains("\"cloud\""));
    // The account must be the one in the child's session, uuid(900), for the queue to open the
    // same state.
    SyncStoreQueue queue(SyncDiskStore(QUrl::fromLocalFile(folder.file(QStringLiteral("sync"))), uuid(900)));
    const SyncDeviceState loaded = test::waitFor(queue.load());
    if (holds) {
        ASSERT_EQ(loaded.remoteAdoptions.size(), 1u);
        // uuid(1) is the record the child seeded at revision 1.
        const SyncRemoteAdoption& left = loaded.remoteAdoptions.at(uuid(1));
        EXPECT_EQ(left.id, adoptionID);
        EXPECT_EQ(left.remoteRevision, 1);
        EXPECT_TRUE(SyncRemoteAdoption::isFingerprint(left.nativeFingerprint));
    } else {
        EXPECT_TRUE(loaded.remoteAdoptions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, SyncDecisionCrash,
    ::testing::Values(
        CrashRow { "killed_after_the_local_step", "hold", true }, CrashRow { "completed", "finish", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
