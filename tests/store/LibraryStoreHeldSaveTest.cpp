/*
 * Tests what happens to a dictation whose save failed. The store keeps it in memory and sets a
 * retry to sleep on the manual clock, so a test moves the clock, lets the event loop run dry and
 * then looks at the library on disk. Retries end when a save succeeds, whether their own or
 * another.
 */
#include "LibraryStoreFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

class LibraryStoreHeldSaveTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        store = open();
        // The folder exists before it turns read-only.
        ASSERT_TRUE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Already saved")))));
        test::waitFor(store->writesFinished());
    }

    // Reads the file and not the store, whose memory also holds the dictations that were not
    // saved.
    bool onDisk(const QString& text) const
    {
        const LibraryData library = libraryOnDisk();
        return std::any_of(library.history.begin(), library.history.end(),
            [&](const CaptureResult& capture) { return capture.text.toString() == text; });
    }

    // When the retry sleeping now wakes, from the clock's present.
    Seconds nextRetryIn() const { return clock.earliestWake().value_or(Seconds(-1)) - clock.now(); }

    // A member of the derived class, so it is destroyed before the notifications, spell checker
    // and defaults it was opened with.
    std::unique_ptr<LibraryStore> store;
};

TEST_F(LibraryStoreHeldSaveTest, ADictationHeldAfterAFailedSaveIsWrittenOnceTheFolderTakesWritesAgain)
{
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_FALSE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Held words")))));
    }
    EXPECT_EQ(store->error(), kSaveSentence);
    EXPECT_TRUE(store->holdsUnsaved());
    EXPECT_EQ(store->unsavedDictationTexts(), QStringList { QStringLiteral("Held words") });
    EXPECT_FALSE(onDisk(QStringLiteral("Held words")));

    // Stops one second short of the first retry: the folder is writable again, but nothing may be
    // written before the retry is due.
    clock.advance(LibraryWrites::firstHeldRetry - Seconds(1));
    test::runUntilIdle();
    EXPECT_FALSE(onDisk(QStringLiteral("Held words")));

    // The last second brings the clock exactly to the retry, which writes the held dictation and
    // keeps the one saved before.
    clock.advance(Seconds(1));
    test::runUntilIdle();
    EXPECT_TRUE(onDisk(QStringLiteral("Held words")));
    EXPECT_TRUE(onDisk(QStringLiteral("Already saved")));
    EXPECT_FALSE(store->holdsUnsaved());
    EXPECT_TRUE(store->unsavedDictationTexts().isEmpty());
    EXPECT_EQ(store->error(), std::nullopt);
    // A retry left asleep here would save again with nothing to hold.
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

TEST_F(LibraryStoreHeldSaveTest, WhileTheFolderStaysFullTheRetriesComeLessOftenUpToTheirLongestWait)
{
    test::ReadOnlyFolder readOnly(libraryFolder());
    EXPECT_FALSE(test::waitFor(store->commitDictation(dictation(QStringLiteral("First")))));
    EXPECT_FALSE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Second")))));
    EXPECT_EQ(store->unsavedDictationTexts(), (QStringList { QStringLiteral("First"), QStringLiteral("Second") }));

    // One retry asleep, however many saves failed.
    EXPECT_EQ(clock.sleeperCount(), 1U);
    // The wait doubles after a failed attempt until it meets the longest: first, 2 × first, 4 ×
    // first and so on. The eight attempts are enough to reach that limit, which the check after
    // the loop relies on.
    Seconds wait = LibraryWrites::firstHeldRetry;
    for (int attempt = 0; attempt < 8; ++attempt) {
        EXPECT_DOUBLE_EQ(nextRetryIn().count(), wait.count()) << "attempt " << attempt;
        clock.advance(wait);
        // The woken retry must run, fail and go to sleep again before its next wake time can be
        // read.
        test::runUntilIdle();
        wait = std::min(wait * 2, LibraryWrites::longestHeldRetry);
    }
    EXPECT_DOUBLE_EQ(nextRetryIn().count(), LibraryWrites::longestHeldRetry.count());
    EXPECT_TRUE(store->holdsUnsaved());
    EXPECT_EQ(store->unsavedDictationTexts().size(), 2);
}

// A later save takes the held dictation with it, so both end up on disk and the sleeping retry has
// no more to do.
TEST_F(LibraryStoreHeldSaveTest, AnotherSaveThatSucceedsEndsTheRetries)
{
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_FALSE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Held words")))));
    }
    EXPECT_TRUE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Next words")))));
    test::waitFor(store->writesFinished());
    EXPECT_TRUE(onDisk(QStringLiteral("Held words")));
    EXPECT_FALSE(store->holdsUnsaved());
    // Lets the retry that is no longer needed leave the clock before the sleepers are counted.
    test::runUntilIdle();
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

TEST_F(LibraryStoreHeldSaveTest, ADictationItsCheckpointHoldsIsNotCountedAsUnsaved)
{
    // The checkpoint must be written while the folder still takes writes. The final form is a copy
    // with the same id, which ties it to that checkpoint.
    const CaptureResult stopped = dictation(QStringLiteral("Checkpointed"), 0, QStringLiteral("pending"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(stopped)));
    CaptureResult final = stopped;
    final.cleanupState = QStringLiteral("cleaned");
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_FALSE(test::waitFor(store->commitDictation(final)));
    }
    // The final form is still to be saved, but its words are on disk in the checkpoint, so it is
    // not among the texts that could be lost.
    EXPECT_TRUE(store->holdsUnsaved());
    EXPECT_TRUE(store->unsavedDictationTexts().isEmpty());
}

} // namespace
