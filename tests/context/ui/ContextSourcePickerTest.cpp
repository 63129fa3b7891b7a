/*
 * Runs a ContextSourcePicker over a scripted history and a hand-moved clock: the Recent list, the
 * paged Imported list, the selection that spans both, and the confirmation that hands the chosen
 * records to a callback. A test fills `history`, calls open(), then alternates between draining
 * the event loop and advancing the clock, because the first Imported page is requested after a
 * typing pause. What the callback receives lands in `accepted`, which stays unset until a
 * confirmation succeeds.
 */
#include "../ScriptedContextHistory.h"
#include "context/ContextError.h"
#include "context/ui/ContextSourcePicker.h"
#include "context/ui/ContextSourceRow.h"
#include "runtime/JsonCoding.h"
#include "store/LibraryStoreError.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "ui/LazyRowStack.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const QString kStale = QStringLiteral("A source changed or was removed. Open the entry, review its sources and save it again.");
const QString kGeneral = QStringLiteral(
    "The action could not finish. Your saved library is unchanged. Retry when other library work has finished.");

CaptureResult record(const QString& text, double createdAt, std::optional<QString> original = std::nullopt)
{
    CaptureResult made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.createdAt = createdAt;
    made.originalText = std::move(original);
    return made;
}

// Newest first, one second apart: records(3, "note", 1000) gives "note 0" at 1000, "note 1" at 999
// and "note 2" at 998.
std::vector<CaptureResult> records(int count, const QString& prefix, double newest)
{
    std::vector<CaptureResult> made;
    for (int index = 0; index < count; ++index)
        made.push_back(record(QStringLiteral("%1 %2").arg(prefix).arg(index), newest - index));
    return made;
}

class ContextSourcePickerTest : public test::ManualClockTest {
protected:
    void TearDown() override
    {
        // Members are destroyed after TearDown, so without this the picker would outlive whatever
        // the base fixture puts away.
        picker.reset();
        test::ManualClockTest::TearDown();
    }

    ContextSourcePicker& open(std::set<QUuid> selected = {})
    {
        picker = std::make_unique<ContextSourcePicker>(history, std::move(selected),
            [this](std::vector<CaptureResult> chosen) { accepted = std::move(chosen); });
        picker->show();
        test::runUntilIdle();
        return *picker;
    }
    // Shows Imported and lets its first page arrive.
    void showImported()
    {
        // The queue is drained before the clock moves, so that what setImported() queued has
        // already run, and once more afterwards to deliver the page.
        picker->setImported(true);
        test::runUntilIdle();
        clock.advance(ContextSourcePicker::typingPause);
        test::runUntilIdle();
    }
    QPushButton* button(const char* name) const { return picker->findChild<QPushButton*>(QString::fromLatin1(name)); }
    ContextSourceRow* row(const CaptureResult& shown) const
    {
        // The rows built now: a replaced one waits for its deletion.
        const QString name = QStringLiteral("context.source.") + uuidString(shown.id);
        for (QWidget* built : picker->findChild<LazyRowStack*>()->builtRows()) {
            if (built->objectName() == name)
                return qobject_cast<ContextSourceRow*>(built);
        }
        // Null also when the record is listed but its row is not built yet, so the tests ask for
        // rows at the top of the list.
        return nullptr;
    }
    QString count() const { return picker->findChild<QLabel*>(QStringLiteral("context.sourceCount"))->text(); }
    static std::vector<QUuid> ids(const std::vector<CaptureResult>& shown)
    {
        std::vector<QUuid> made;
        for (const CaptureResult& each : shown)
            made.push_back(each.id);
        return made;
    }

    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::ScriptedContextHistory history;
    std::optional<std::vector<CaptureResult>> accepted;
    std::unique_ptr<ContextSourcePicker> picker;
};

TEST_F(ContextSourcePickerTest, HoldsAtMostAHundredAndClearEmptiesTheSelection)
{
    history.recent = records(120, QStringLiteral("note"), 1000);
    open();
    // Toggles records 0 to 100. The first hundred fill the selection and the last toggle, for
    // record 100, is refused without disturbing the others.
    for (int index = 0; index < 101; ++index)
        picker->toggleSource(history.recent[std::size_t(index)].id);
    EXPECT_EQ(picker->selected().size(), 100u);
    EXPECT_EQ(count(), QStringLiteral("100 selected"));
    EXPECT_FALSE(picker->selected().contains(history.recent[100].id));
    ASSERT_NE(row(history.recent[0]), nullptr);
    // A selected row stays enabled at the limit; otherwise a full selection could not be reduced
    // by clicking.
    EXPECT_TRUE(row(history.recent[0])->isEnabled());
    EXPECT_EQ(row(history.recent[0])->accessibleDescription(), QStringLiteral("Selected"));
    EXPECT_TRUE(button("context.useSources")->isEnabled());

    picker->toggleSource(history.recent[0].id);
    EXPECT_EQ(picker->selected().size(), 99u);
    button("context.clearSources")->click();
    EXPECT_EQ(count(), QStringLiteral("0 selected"));
    EXPECT_FALSE(button("context.useSources")->isEnabled());
}

TEST_F(ContextSourcePickerTest, ARowClickTogglesItAndAFullSelectionDisablesTheOthers)
{
    history.recent = records(101, QStringLiteral("note"), 1000);
    std::set<QUuid> full;
    // Records 1 to 100 reach the limit, which leaves record 0 as the one row outside the
    // selection.
    for (int index = 1; index < 101; ++index)
        full.insert(history.recent[std::size_t(index)].id);
    open(full);
    ASSERT_NE(row(history.recent[0]), nullptr);
    EXPECT_FALSE(row(history.recent[0])->isEnabled());
    EXPECT_EQ(row(history.recent[0])->accessibleDescription(), QStringLiteral("Not selected"));
    row(history.recent[1])->click();
    test::runUntilIdle();
    EXPECT_EQ(picker->selected().size(), 99u);
    // Removing record 1 brought the selection to 99, so this row takes clicks again. It is looked
    // up afresh because the earlier pointer may belong to a replaced row.
    row(history.recent[0])->click();
    test::runUntilIdle();
    EXPECT_TRUE(picker->selected().contains(history.recent[0].id));
}

TEST_F(ContextSourcePickerTest, AMixedSelectionReachesTheEditorNewestFirst)
{
    // The times are 10, 30 and 20 across the two histories, and the ticks below are made in the
    // order 10, 20, 30. The editor must still receive 30, 20, 10, so neither the list nor the
    // order of ticking may show in the result.
    history.recent = { record(QStringLiteral("recent old"), 10), record(QStringLiteral("recent new"), 30) };
    history.imported = { record(QStringLiteral("imported middle"), 20) };
    open({ history.recent[0].id });
    showImported();
    ASSERT_EQ(picker->visibleRows().size(), 1u);
    picker->toggleSource(history.imported[0].id);
    picker->setImported(false);
    picker->toggleSource(history.recent[1].id);
    EXPECT_EQ(picker->selected().size(), 3u);

    picker->confirmSelection();
    // Checked before the event loop runs: the confirmation reads the histories asynchronously and
    // is still under way here.
    EXPECT_TRUE(picker->busy());
    test::runUntilIdle();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(ids(*accepted), (std::vector { history.recent[1].id, history.imported[0].id, history.recent[0].id }));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ContextSourcePickerTest, ADictationInBothHistoriesFailsTheConfirmationAndKeepsTheSheet)
{
    const CaptureResult twice = record(QStringLiteral("twice"), 10);
    history.recent = { twice };
    // The same id in both histories leaves no single record to hand over, so the confirmation ends
    // with the stale message and keeps the selection.
    history.imported = { twice };
    open({ twice.id });
    picker->confirmSelection();
    test::runUntilIdle();
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->message(), kStale);
    EXPECT_EQ(picker->selected(), std::set { twice.id });
    EXPECT_FALSE(picker->busy());
}

TEST_F(ContextSourcePickerTest, CancelAndEscapeAreRefusedWhileConfirming)
{
    history.recent = { record(QStringLiteral("one"), 10) };
    // Makes the confirmation end in an error, so the sheet stays open and a later reject() can be
    // seen to work again.
    history.nextReadFailure = std::make_exception_ptr(Cancelled());
    open({ history.recent[0].id });
    picker->confirmSelection();
    EXPECT_FALSE(button("context.useSources")->isEnabled());
    // Everything from here to the next runUntilIdle() happens while the confirmation is pending,
    // so both ways of closing must leave the sheet visible.
    picker->reject();
    picker->close();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("context.sourceSearch"))->isEnabled());
    test::runUntilIdle();
    EXPECT_EQ(picker->message(), QStringLiteral("The action was cancelled."));
    picker->reject();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(accepted);
}

// `rows` is what the imported history holds and `dropped` how many of the first records it
// withholds from the page.
struct PageCase {
    const char* name;
    int rows;
    int dropped;
    bool offersMore;
};

class ContextSourcePickerPages : public ContextSourcePickerTest, public ::testing::WithParamInterface<PageCase> { };

TEST_P(ContextSourcePickerPages, OnlyAFullPageOffersMore)
{
    history.imported = records(GetParam().rows, QStringLiteral("imported"), 1000);
    for (int index = 0; index < GetParam().dropped; ++index)
        history.droppedFromPages.insert(history.imported[std::size_t(index)].id);
    open();
    picker->setImported(true);
    test::runUntilIdle();
    // The typing pause has not passed yet, so the empty notice stands and no page has been
    // requested.
    EXPECT_TRUE(picker->findChild<QLabel*>(QStringLiteral("context.noSources"))->isVisible());
    EXPECT_EQ(history.pageRequests, 0);
    showImported();
    // More is offered when a page arrives with all 100 rows. For 130 rows with 3 dropped, min(130,
    // 100) - 3 = 97 arrive and nothing more is offered; for exactly 100 rows more is offered
    // although none are left.
    EXPECT_EQ(picker->visibleRows().size(), std::size_t(std::min(GetParam().rows, 100) - GetParam().dropped));
    EXPECT_EQ(picker->offersMore(), GetParam().offersMore);
    // The offset moves by the page size and not by the rows received, so it is 100 even after a
    // page of 40.
    EXPECT_EQ(picker->offset(), 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContextSourcePickerPages,
    ::testing::Values(PageCase { "exactlyAHundred", 100, 0, true }, PageCase { "privacyDroppedSome", 130, 3, false },
        PageCase { "short", 40, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextSourcePickerTest, APageArrivingAfterANewerRequestIsDroppedAndLeavesBusyToIt)
{
    history.imported = records(250, QStringLiteral("imported"), 1000);
    history.pageDelay = Seconds(1);
    // The superseded page is delivered in spite of its cancellation, so the picker itself has to
    // recognise and drop it.
    history.pagesIgnoreCancel = true;
    open();
    picker->setImported(true);
    test::runUntilIdle();
    clock.advance(ContextSourcePicker::typingPause);
    EXPECT_TRUE(picker->busy());
    EXPECT_FALSE(picker->findChild<QLabel*>(QStringLiteral("context.noSources"))->isVisible());
    clock.advance(Seconds(1));
    test::runUntilIdle();
    ASSERT_EQ(picker->visibleRows().size(), 100u);

    button("context.loadMoreSources")->click();
    test::runUntilIdle();
    EXPECT_TRUE(picker->busy());
    picker->setQuery(QStringLiteral("imported 1"));
    // A new query gives up the running request at once: busy goes off now and comes back when the
    // typing pause ends and the next request starts.
    EXPECT_FALSE(picker->busy());
    test::runUntilIdle();
    clock.advance(ContextSourcePicker::typingPause);
    EXPECT_TRUE(picker->busy());
    // The older page ends first: it is dropped and does not clear the newer request's busy.
    clock.advance(Seconds(1) - ContextSourcePicker::typingPause);
    test::runUntilIdle();
    EXPECT_TRUE(picker->visibleRows().empty());
    EXPECT_TRUE(picker->busy());
    // With a pause of P seconds, the older page began at 0 and ended at 1, while the newer one
    // began at P and ends at 1 + P. This step covers the remaining P, and P must be under a second
    // for the older page to end first.
    clock.advance(ContextSourcePicker::typingPause);
    test::runUntilIdle();
    EXPECT_FALSE(picker->busy());
    EXPECT_EQ(picker->visibleRows().size(), 100u);
    EXPECT_EQ(picker->visibleRows().front().text, QStringLiteral("imported 1"));
}

TEST_F(ContextSourcePickerTest, AFailedPageKeepsTheRowsAndOffsetAndTheMessageStaysUntilARestart)
{
    history.imported = records(250, QStringLiteral("imported"), 1000);
    open();
    showImported();
    // Set after the first page has arrived, so the failure hits the second one. It is spent by
    // that request, and the next loadMore() gets the same page.
    history.nextPageFailure = std::make_exception_ptr(LibraryStoreError(LibraryError::unavailable));
    picker->loadMore();
    test::runUntilIdle();
    EXPECT_EQ(picker->message(), kGeneral);
    EXPECT_EQ(picker->offset(), 100);
    EXPECT_EQ(picker->visibleRows().size(), 100u);
    picker->loadMore();
    test::runUntilIdle();
    EXPECT_EQ(picker->visibleRows().size(), 200u);
    // A later success does not clear the message; the new query below does, without waiting for
    // the event loop.
    EXPECT_EQ(picker->message(), kGeneral);
    picker->setQuery(QStringLiteral("x"));
    EXPECT_FALSE(picker->message());
}

TEST_F(ContextSourcePickerTest, RecentGrowsByAHundredAndTypingStartsAgainAtAHundred)
{
    history.recent = records(250, QStringLiteral("note"), 1000);
    open();
    EXPECT_EQ(picker->visibleRows().size(), 100u);
    EXPECT_TRUE(picker->offersMore());
    picker->loadMore();
    // The limit goes from 100 to 200 to 300, beyond the 250 records, so all are shown and nothing
    // more is offered.
    picker->loadMore();
    EXPECT_EQ(picker->visibleRows().size(), 250u);
    EXPECT_FALSE(picker->offersMore());
    picker->setQuery(QStringLiteral("note 1"));
    EXPECT_EQ(picker->recentLimit(), 100u);
    // "note 1", "note 10"…"note 19", "note 100"…"note 199": 111 matches.
    EXPECT_EQ(picker->visibleRows().size(), 100u);
    EXPECT_TRUE(picker->offersMore());
    // Recent is filtered from the history's own list, so none of this has requested an Imported
    // page.
    EXPECT_EQ(history.pageRequests, 0);
}

TEST_F(ContextSourcePickerTest, RecentFollowsTheHistoryWhenItChanges)
{
    history.recent = { record(QStringLiteral("first"), 10) };
    open();
    picker->setQuery(QStringLiteral("second"));
    EXPECT_TRUE(picker->visibleRows().empty());
    // The query is still "second" when the list changes, so the new record must pass the filter
    // and "first" must stay out. The argument is built before the call replaces history.recent.
    history.setRecent({ record(QStringLiteral("second"), 20), history.recent[0] });
    test::runUntilIdle();
    ASSERT_EQ(picker->visibleRows().size(), 1u);
    EXPECT_EQ(picker->visibleRows().front().text, QStringLiteral("second"));
}

} // namespace
