/*
 * Checks how a LibraryStore carries out the removals and the age limit that its privacy record
 * asks for. Most tests write the library, the record or the checkpoint first and then call open(),
 * which runs a retention pass itself; others change the record on an open store and call
 * applyRetentionAndPendingRemovals. Afterwards they compare memory, files and historyError, and
 * some try to bring a removed dictation back. A read-only folder stands for a disk that refuses
 * the write, and the end of its block makes the folder writable again.
 */
#include "LibraryStoreFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

class LibraryStoreRetentionTest : public test::LibraryStoreTest {
protected:
    void writeHistory(std::vector<CaptureResult> history) const
    {
        LibraryData library;
        library.history = std::move(history);
        writeLibrary(library);
    }
};

TEST_F(LibraryStoreRetentionTest, APendingRemovalIsFinishedAtLaunchWithoutAnArchive)
{
    const CaptureResult removed = dictation(QStringLiteral("Removed"));
    const CaptureResult kept = dictation(QStringLiteral("Kept"));
    writeHistory({ kept, removed });
    writePrivacy(HistoryPrivacy { HistoryRetention::ninetyDays, false, { removed.id } });

    auto store = open();
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().id, kept.id);
    // With no archive on disk the removal is complete, so its id leaves the record while the
    // ninety days stay.
    EXPECT_EQ(privacyOnDisk(), (HistoryPrivacy { HistoryRetention::ninetyDays, false, {} }));
    EXPECT_EQ(store->privacy(), privacyOnDisk());
    EXPECT_FALSE(store->historyError());
    // Shortening the library and clearing the id count together as one local change.
    EXPECT_EQ(localChanges, 1);

    // The removed dictation may not come back during this run.
    EXPECT_FALSE(test::waitFor(store->commitDictation(removed)));
    EXPECT_EQ(store->data().history.size(), 1u);
}

TEST_F(LibraryStoreRetentionTest, WithAnArchiveTheRecordStaysForTheArchivePass)
{
    const CaptureResult removed = dictation(QStringLiteral("Removed"));
    writeHistory({ removed });
    const HistoryPrivacy pending { HistoryRetention::forever, false, { removed.id } };
    writePrivacy(pending);
    // The archive file is what differs from the test above. The library is emptied all the same,
    // but the id must stay in the record, because the archive may still hold the dictation.
    writeRaw(files().archive(), "database");

    auto store = open();
    EXPECT_TRUE(libraryOnDisk().history.empty());
    EXPECT_EQ(privacyOnDisk(), pending);
    EXPECT_FALSE(store->historyError());
}

TEST_F(LibraryStoreRetentionTest, ARemovalOfEverythingDeletesTheCheckpoint)
{
    writeHistory({ dictation(QStringLiteral("One")), dictation(QStringLiteral("Two")) });
    // The second argument is the age in seconds, counted back from the fixture's clock.
    const CaptureResult stopped = dictation(QStringLiteral("Stopped"), 0, QStringLiteral("pending"));
    writeCheckpoint(stopped);
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} });

    auto store = open();
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_TRUE(libraryOnDisk().history.empty());
    // The checkpoint must neither stay on disk nor be restored into the history that was just
    // emptied.
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_TRUE(store->recoveryReadable());
    EXPECT_FALSE(privacyOnDisk().deleteAll);
    EXPECT_FALSE(test::waitFor(store->commitDictation(stopped))) << "the checkpointed dictation was removed with the rest";
}

TEST_F(LibraryStoreRetentionTest, ARemovalOfEverythingDeletesEvenAnUnreadableCheckpoint)
{
    // No dictation id can be read from this text, so the removal has to work on the file itself
    // and not on a list of ids.
    writeRaw(files().pending(), "garbage");
    auto store = open();
    ASSERT_FALSE(store->recoveryReadable());

    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} }));
    test::waitFor(store->applyRetentionAndPendingRemovals(clock.date()));
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_TRUE(store->recoveryReadable());
    EXPECT_FALSE(store->pendingRecoveryMessage());
    EXPECT_FALSE(privacyOnDisk().deleteAll);
    // Deleting the unreadable file also frees the place for a new checkpoint.
    EXPECT_TRUE(test::waitFor(store->writeDictationCheckpoint(dictation(QStringLiteral("Next"), 0, QStringLiteral("pending")))));
}

TEST_F(LibraryStoreRetentionTest, ACheckpointOfARemovedDictationIsDeletedAtLaunch)
{
    const CaptureResult stopped = dictation(QStringLiteral("Stopped"), 0, QStringLiteral("pending"));
    writeCheckpoint(stopped);
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, false, { stopped.id } });

    auto store = open();
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_TRUE(store->recoveryReadable());
    EXPECT_TRUE(store->data().history.empty()) << "not restored into the history";
    EXPECT_TRUE(store->revokedHistory().contains(stopped.id));
    EXPECT_FALSE(test::waitFor(store->commitDictation(stopped)));
}

TEST_F(LibraryStoreRetentionTest, WhileARemovalIsUnfinishedTheLatestLibraryIsRefused)
{
    const CaptureResult kept = dictation(QStringLiteral("Kept"));
    writeHistory({ kept });
    // The id matches no dictation in the library. The history therefore stays complete and memory
    // and file agree, which leaves the unfinished removal as the only reason to refuse the latest
    // library.
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, false, { QUuid::createUuid() } });
    // Declared outside the block so that the store outlives the read-only folder and can finish
    // its removal in the second pass.
    std::unique_ptr<LibraryStore> store;
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        store = open();
    }
    ASSERT_EQ(store->historyError(), kRemovalSentence);
    ASSERT_EQ(libraryOnDisk().history, store->data().history) << "memory and file agree";
    EXPECT_THROW(test::waitFor(store->loadLatestLibrary(false)), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->loadLatestLibrary(true)), LibraryStoreError) << "forcing does not help";

    test::waitFor(store->applyRetentionAndPendingRemovals(clock.date()));
    ASSERT_FALSE(store->historyError());
    EXPECT_EQ(test::waitFor(store->loadLatestLibrary(false)).history.size(), 1u);
}

// One age in seconds, and whether a checkpoint that old still ends up in the history under a
// retention of seven days. The name becomes the test's suffix, so it may hold only letters and
// digits.
struct CheckpointAge {
    const char* name;
    double age;
    bool kept;
};

class RetainedCheckpointTest : public LibraryStoreRetentionTest, public ::testing::WithParamInterface<CheckpointAge> { };

TEST_P(RetainedCheckpointTest, AnExpiredCheckpointIsDeletedAtLaunch)
{
    writePrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, {} });
    const CaptureResult stopped = dictation(QStringLiteral("Stopped"), GetParam().age, QStringLiteral("pending"));
    writeCheckpoint(stopped);

    auto store = open();
    // The file goes in each case: a checkpoint within the window moves into the history first, an
    // expired one is dropped.
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_EQ(store->data().history.size(), GetParam().kept ? 1u : 0u);
    EXPECT_FALSE(store->historyError());
}

// Seven days are 7 × 86,400 = 604,800 seconds. That age is still kept and one second more is
// expired, so the window includes its end.
INSTANTIATE_TEST_SUITE_P(Ages, RetainedCheckpointTest,
    ::testing::Values(CheckpointAge { "Recent", 60, true }, CheckpointAge { "OneWindow", 604'800, true },
        CheckpointAge { "Expired", 604'801, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreRetentionTest, ExpiredHistoryIsPrunedAndRevoked)
{
    // Thirty days are 30 × 86,400 = 2,592,000 seconds, so the two dictations lie on either side of
    // the limit by a single second.
    const CaptureResult old = dictation(QStringLiteral("Old"), 2'592'001);
    const CaptureResult recent = dictation(QStringLiteral("Recent"), 2'592'000);
    writeHistory({ recent, old });
    writePrivacy(HistoryPrivacy { HistoryRetention::thirtyDays, false, {} });

    auto store = open();
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().id, recent.id);
    EXPECT_EQ(localChanges, 1);

    // Retention forever again: the pruned dictation still may not come back in this run.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, false, {} }));
    EXPECT_FALSE(store->historyAccepts(old));
    EXPECT_TRUE(store->historyAccepts(recent));
}

TEST_F(LibraryStoreRetentionTest, AFailedPruneIsReportedAndFinishedByTheNextPass)
{
    const CaptureResult old = dictation(QStringLiteral("Old"), 604'801);
    const CaptureResult recent = dictation(QStringLiteral("Recent"));
    writeHistory({ recent, old });
    // Opened before the seven days are set, so the old entry survives the launch. Writing the
    // record does not prune the library file either; that is left to the explicit pass below.
    auto store = open();
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, {} }));
    const QByteArray before = contents(libraryPath());

    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_THROW(test::waitFor(store->applyRetentionAndPendingRemovals(clock.date())), LibraryStoreError);
    }
    // The failed pass leaves memory ahead of the file: one entry against two. The sentence stays
    // until a later pass has brought the file into line.
    EXPECT_EQ(store->historyError(), kRemovalSentence);
    EXPECT_EQ(store->data().history.size(), 1u) << "the pruned history stays in memory";
    EXPECT_EQ(contents(libraryPath()), before);

    // Nothing more to prune in memory, but the file still holds the old entry.
    test::waitFor(store->applyRetentionAndPendingRemovals(clock.date()));
    EXPECT_FALSE(store->historyError());
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().id, recent.id);
}

TEST_F(LibraryStoreRetentionTest, AFailedPassAtLaunchLeavesItsSentenceAndTheFiles)
{
    const CaptureResult removed = dictation(QStringLiteral("Removed"));
    writeHistory({ removed });
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, false, { removed.id } });
    const QByteArray before = contents(libraryPath());

    std::unique_ptr<LibraryStore> store;
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        store = open();
    }
    // open() does not throw when its pass fails. The dictation is already gone from memory, and
    // the id that stays in the record lets a later pass finish the file.
    EXPECT_EQ(store->historyError(), kRemovalSentence);
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(contents(libraryPath()), before);
    EXPECT_EQ(privacyOnDisk().deletedIDs.size(), 1u);
}

TEST_F(LibraryStoreRetentionTest, ThePrivacyWriteKeepsTheOldRecordWhenItFails)
{
    auto store = open();
    // The save makes sure that the library folder exists before it is made read-only.
    ASSERT_TRUE(test::waitFor(store->save()));
    const HistoryPrivacy record { HistoryRetention::sevenDays, false, { QUuid::createUuid() } };
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_THROW(test::waitFor(store->writeHistoryPrivacy(record)), LibraryStoreError);
    }
    // Memory must not run ahead of the file here: the new retention counts only once its record is
    // on disk.
    EXPECT_EQ(store->privacy(), HistoryPrivacy {});
    EXPECT_EQ(store->historyRetention(), HistoryRetention::forever);
    EXPECT_FALSE(exists(files().historyPrivacy()));

    // The save above has posted, so the counter starts again before the same record is written to
    // the writable folder.
    localChanges = 0;
    test::waitFor(store->writeHistoryPrivacy(record));
    EXPECT_EQ(privacyOnDisk(), record);
    EXPECT_EQ(store->historyRetention(), HistoryRetention::sevenDays);
    EXPECT_EQ(localChanges, 0) << "the privacy write posts nothing";
}

} // namespace
