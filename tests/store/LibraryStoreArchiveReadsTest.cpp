/*
 * Reads imported history back through the store and checks what the privacy settings let through:
 * pages, single entries and usage totals. Rows go straight into the archive, and the test waits
 * for that before it reads, so the results depend on the store's filtering alone. The last test
 * instead overlaps reads with a removal on purpose.
 */
#include "LibraryStoreFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Ages are counted in seconds.
constexpr double kDay = 86'400;

class LibraryStoreArchiveReadsTest : public test::LibraryStoreTest {
protected:
    // Row n is n seconds older than the given age, so the list runs from newest to oldest.
    std::vector<CaptureResult> rows(int count, double age) const
    {
        std::vector<CaptureResult> out;
        for (int n = 0; n < count; ++n)
            out.push_back(dictation(QStringLiteral("Row %1").arg(n), age + n));
        return out;
    }
};

TEST_F(LibraryStoreArchiveReadsTest, PagesCountArchiveRowsAndDropWhatTheRetentionRemoves)
{
    auto store = open();
    test::waitFor(store->archive().insert(rows(250, 0)));
    // A page holds at most 100 rows: of 250, the one from offset 200 has 50 left. The search in
    // small letters still finds "Row 249".
    EXPECT_EQ(test::waitFor(store->importedHistoryPage(QString(), 0)).size(), 100u);
    EXPECT_EQ(test::waitFor(store->importedHistoryPage(QString(), 200)).size(), 50u);
    EXPECT_EQ(test::waitFor(store->importedHistoryPage(QStringLiteral("row 249"), 0)).size(), 1u);

    test::waitFor(store->archive().insert(rows(120, 31 * kDay)));
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::thirtyDays, false, {} }));
    // Offset 250 skips the newer rows and lands on the 120 that are 31 days old. The offset counts
    // rows as archived, so the page comes back empty instead of moving on.
    EXPECT_TRUE(test::waitFor(store->importedHistoryPage(QString(), 250)).empty()) << "more rows follow, none kept";
}

TEST_F(LibraryStoreArchiveReadsTest, WhileADeleteAllIsPendingEveryReadAnswersNothing)
{
    const std::vector<CaptureResult> archived = rows(3, 0);
    {
        // The block closes this store before the privacy file is written for the next one to read.
        auto store = open();
        test::waitFor(store->archive().insert(archived));
    }
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} });
    auto store = open();
    ASSERT_TRUE(store->privacy().deleteAll) << "the archive still waits for its pass";
    EXPECT_TRUE(test::waitFor(store->importedHistoryPage(QString(), 0)).empty());
    EXPECT_FALSE(test::waitFor(store->importedCapture(archived.front().id)));
}

TEST_F(LibraryStoreArchiveReadsTest, ASingleEntryIsShownOnlyWhenThePrivacyKeepsIt)
{
    auto store = open();
    const std::vector<CaptureResult> archived = rows(2, 0);
    test::waitFor(store->archive().insert(archived));
    EXPECT_EQ(test::waitFor(store->importedCapture(archived[0].id))->text, archived[0].text);
    EXPECT_FALSE(test::waitFor(store->importedCapture(QUuid::createUuid())));

    // The id is listed as removed, which is enough to hide the entry from a read.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, false, { archived[1].id } }));
    EXPECT_FALSE(test::waitFor(store->importedCapture(archived[1].id)));
}

TEST_F(LibraryStoreArchiveReadsTest, UsageCountsEachDictationOnceAcrossLibraryAndArchive)
{
    auto store = open();
    const CaptureResult both = dictation(QStringLiteral("In both places"));
    const CaptureResult archivedOnly = dictation(QStringLiteral("Only archived"));
    store->upsertCapture(both, false);
    // The same dictation is entered twice here and archived once below, yet it counts once.
    store->upsertCapture(both, false);
    store->upsertCapture(dictation(QStringLiteral("Only here")), false);
    test::waitFor(store->archive().insert({ both, archivedOnly }));

    const UsageSummary totals = test::waitFor(store->usageSummary());
    EXPECT_EQ(totals.entries, 3);
    // Three words in "In both places" and two in each of the others: 3 + 2 + 2 = 7.
    EXPECT_EQ(totals.words, 7);
    EXPECT_EQ(totals.timedEntries, 3);
}

TEST_F(LibraryStoreArchiveReadsTest, AReadThatOutlivesARemovalIsRefused)
{
    auto store = open();
    const std::vector<CaptureResult> archived = rows(300, 0);
    test::waitFor(store->archive().insert(archived));
    std::optional<QCoro::Task<UsageSummary>> summary;
    std::optional<QCoro::Task<std::optional<CaptureResult>>> entry;
    std::optional<QCoro::Task<void>> removal;
    {
        // The gate's scope ends only after the three calls are made, so both reads have begun
        // before the removal and end after it. Their answers could still include the removed
        // entry, and they are refused.
        test::ArchiveGate gate(store->archive());
        summary.emplace(store->usageSummary());
        entry.emplace(store->importedCapture(archived[1].id));
        removal.emplace(store->removeHistory(archived[0].id));
    }
    EXPECT_THROW(test::waitFor(*summary), LibraryStoreError);
    EXPECT_THROW(test::waitFor(*entry), LibraryStoreError);
    test::waitFor(*removal);
    // A read begun after the removal works again and counts 300 - 1.
    EXPECT_EQ(test::waitFor(store->usageSummary()).entries, 299);
}

} // namespace
