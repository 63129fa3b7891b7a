/*
 * Opens a second library store on a file that a first store has just saved, and builds the
 * history's views while that second store is still reading. The test looks at the views before and
 * after whenLoaded finishes. Running the event loop between creating the store and the first
 * checks could let the read finish and leave no loading state to see.
 */
#include "../dictation/RecorderFixture.h"

#include "history/DailyReadout.h"
#include "history/DictationTimelineSection.h"
#include "history/HistoryControls.h"
#include "support/EventLoop.h"
#include "ui/LoadingState.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// The history's views over a store whose library is still read at launch: each shows its
// loading state where it would show a count or a list, never an empty history.
class HistoryLoadingStateTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        for (const QString& text : { QStringLiteral("First words."), QStringLiteral("Second words.") }) {
            CaptureResult capture { QUuid::createUuid(), text, clock.date() };
            capture.cleanupState = QStringLiteral("cleaned");
            store->upsertCapture(capture, false);
        }
        // The entries must be on disk before the second store opens the same file, or it could
        // load fewer than two.
        ASSERT_TRUE(test::waitFor(store->save()));
        launching = std::make_unique<LibraryStore>(libraryFile, notifications, spellChecker, *defaults);
    }
    void TearDown() override
    {
        // The views were built on *launching, so they go first. Its writes then finish before the
        // store is destroyed, and the base fixture comes down last.
        controls.reset();
        timeline.reset();
        readout.reset();
        test::waitFor(launching->writesFinished());
        launching.reset();
        runUntilIdle();
        RecorderTest::TearDown();
    }
    QString savedEntries() const
    {
        return controls->findChild<QLabel*>(QStringLiteral("mac.history.savedEntries"))->text();
    }

    std::unique_ptr<LibraryStore> launching;
    std::unique_ptr<HistoryControls> controls;
    std::unique_ptr<DictationTimelineSection> timeline;
    std::unique_ptr<DailyReadout> readout;
};

TEST_F(HistoryLoadingStateTest, ViewsShowLoadingUntilTheHistoryIsReadThenItsCounts)
{
    ASSERT_FALSE(launching->loaded());
    controls = std::make_unique<HistoryControls>(*launching, *recorder);
    timeline = std::make_unique<DictationTimelineSection>(*launching, [](const QString&) { return true; });
    readout = std::make_unique<DailyReadout>(*launching);

    EXPECT_EQ(savedEntries(), LoadingState::title);
    EXPECT_TRUE(timeline->showsLoading());
    EXPECT_FALSE(timeline->showsNoResults());
    EXPECT_EQ(readout->shownTexts(), QStringList { DailyReadout::counting });

    test::waitFor(launching->whenLoaded());
    runUntilIdle();
    EXPECT_EQ(savedEntries(), QStringLiteral("2"));
    EXPECT_FALSE(timeline->showsLoading());
    // Two words in each of the two saved texts make 4 words from 2 dictations.
    EXPECT_EQ(readout->shownTexts(), (QStringList { DailyReadout::wordsText(4), DailyReadout::dictationsText(2) }));
}

} // namespace
} // namespace cantomelle::test
