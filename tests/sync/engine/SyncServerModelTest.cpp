/*
 * Checks the model server that answers sync mutations and pulls in tests. Mutations go in through
 * mutate(), which numbers changes, detects stale bases and recognises repeated requests; pull()
 * then hands the changes out in limited pages per scope.
 */
#include "SyncFixtures.h"

#include "sync/SyncServerModel.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using cantomelle::test::SyncServerModel;

namespace {

const QUuid kAccount = uuid(900);

// The request id comes from `id`, not from the record, so one record can be changed by several
// requests.
SyncMutation put(int record, qint64 base, const SyncValue& value, int id)
{
    return SyncMutation { uuid(500 + id), kAccount, uuid(record), value.kind(), base, SyncMutation::Put { value }, {} };
}

TEST(SyncServerModelTest, EachChangeTakesTheNextRevisionAndAStaleBaseConflicts)
{
    SyncServerModel server(kAccount);
    EXPECT_EQ(server.mutate(put(1, 0, vocabulary("a"), 1)).record, active(1, 1, vocabulary("a")));
    EXPECT_EQ(server.mutate(put(2, 0, vocabulary("b"), 2)).record->revision, 2);
    // Revisions are counted across the whole server: record 2 took 2, so record 1 goes from 1 to
    // 3.
    EXPECT_EQ(server.mutate(put(1, 1, vocabulary("c"), 3)).record, active(1, 3, vocabulary("c")));
    const SyncServerReply stale = server.mutate(put(1, 1, vocabulary("d"), 4));
    EXPECT_EQ(stale.status, SyncServerReply::Status::conflict);
    EXPECT_EQ(stale.record, active(1, 3, vocabulary("c")));
    // The stale put against base 1 left no entry; only revisions 1 and 3 count.
    EXPECT_EQ(server.historyOf(uuid(1)).size(), 2u);
}

TEST(SyncServerModelTest, AKnownRequestIdGivesItsReplyAndRefusesAnotherBody)
{
    SyncServerModel server(kAccount);
    const SyncServerReply first = server.mutate(put(1, 0, vocabulary("a"), 1));
    server.mutate(put(1, 1, vocabulary("b"), 2));
    // The repeat gets the stored reply at revision 1, though the record has moved on since.
    EXPECT_EQ(server.mutate(put(1, 0, vocabulary("a"), 1)), first);
    EXPECT_THROW(server.mutate(put(1, 0, vocabulary("z"), 1)), SyncServerModel::Refused);
    // An unknown record cannot be changed against base 4.
    EXPECT_THROW(server.mutate(put(3, 4, vocabulary("a"), 9)), SyncServerModel::Refused);
    SyncMutation foreign = put(3, 0, vocabulary("a"), 10);
    foreign.accountID = uuid(901);
    EXPECT_THROW(server.mutate(foreign), SyncServerModel::Refused);
}

TEST(SyncServerModelTest, PagesRiseAndReachThroughTheirLastChangeOrTheHead)
{
    SyncServerModel server(kAccount);
    for (int i = 1; i <= 3; ++i)
        server.mutate(put(i, 0, vocabulary("a"), i));
    // Takes revision 4 outside the library scope.
    server.mutate(put(4, 0, dictation("x"), 4));
    const SyncServerPage first = server.pull(SyncScope::library, 0, 2);
    ASSERT_EQ(first.changes.size(), 2u);
    EXPECT_EQ(first.through, 2);
    const SyncServerPage rest = server.pull(SyncScope::library, first.through, 2);
    ASSERT_EQ(rest.changes.size(), 1u);
    // The last library change is at 3, but with nothing left to send the page reaches the head at
    // 4.
    EXPECT_EQ(rest.through, 4);
    EXPECT_TRUE(server.maintenancePage(SyncScope::library, 4).maintenancePending.value_or(false));
}

} // namespace
