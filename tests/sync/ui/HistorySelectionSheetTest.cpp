/*
 * Drives the sheet on which a person picks history captures to sync, with a real SyncModel over
 * fake bindings. A test offers captures to the fake selection or hands the sheet a finished page,
 * clicks its rows and buttons, and then reads the labels, the alert and what the fake recorded.
 * Loads and closing finish in the event loop, so tests wait for the content to be enabled again or
 * for the sheet pointer to become null. The fake can fail or hold a load, which gives the error
 * and busy states without timing luck.
 */
#include "sync/ui/HistorySelectionSheet.h"
#include "support/Warnings.h"
#include "support/sync/FakeHistorySelection.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "sync/ui/SyncChoiceRow.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using Source = HistorySelectionReview::Source;

namespace {

// Numbering runs from 1 to count, so the capture at index 0 is number 1.
std::vector<CaptureResult> captures(int count, const QString& prefix = QStringLiteral("Dictation"))
{
    std::vector<CaptureResult> made;
    for (int n = 1; n <= count; ++n)
        made.push_back(selectionCapture(n, prefix));
    return made;
}

class HistorySelectionSheetTest : public SyncModelFixture {
protected:
    // The base must come first, since the model used here is not set up by this class. The client
    // and the bindings are in place before the library pass, and waiting for that pass keeps it
    // from overlapping with a test's own work.
    void SetUp() override
    {
        SyncModelFixture::SetUp();
        window.resize(800, 700);
        window.show();
        client = clientWith({ SyncScope::history });
        model->useClient(client);
        model->attachBindings(selection.over(fake.bindings()));
        test::waitFor(model->syncScopeNow(SyncScope::library));
    }

    void TearDown() override
    {
        // The sheet refers to the model, so it goes before the base takes its parts down. If it
        // has already closed, the pointer is null and the delete does nothing.
        delete sheet.data();
        SyncModelFixture::TearDown();
    }

public:
    // The table's checks receive the fixture as a HistorySelectionSheetTest&, and C++ does not let
    // the derived test class reach protected members through such a reference. What they use is
    // therefore public.
    SyncModel& syncModel() const { return *model; }

    // Opens the sheet that loads its own first page, and waits for it.
    HistorySelectionSheet& open(bool archive)
    {
        sheet = new HistorySelectionSheet(*model, &window, archive);
        sheet->open();
        // The first child widget found is taken to be the content, which stays disabled until the
        // load ends, whether it succeeds or fails. A widget placed before it in the sheet would
        // make this wait watch the wrong one.
        EXPECT_TRUE(processEventsUntil([&] { return sheet && sheet->findChild<QWidget*>()->isEnabled(); }));
        return *sheet;
    }

    // The page is handed over ready, so there is no load to wait for. Assigning the pointer does
    // not delete an earlier sheet; a test that opens a second one deletes the first itself.
    HistorySelectionSheet& openWith(HistorySelectionReview review)
    {
        sheet = new HistorySelectionSheet(*model, std::move(review), &window);
        sheet->open();
        return *sheet;
    }

    // A page built under the current client, as the store would.
    HistorySelectionReview page(Source source, std::vector<CaptureResult> shown, bool hasMore, qint64 offset) const
    {
        HistorySelectionReview review;
        review.source = source;
        review.clientID = client->identity();
        review.accountID = client->accountID();
        review.consentID = selection.deviceState().consentID;
        review.captures = std::move(shown);
        review.hasMore = hasMore;
        review.offset = offset;
        return review;
    }

    // Matches the whole text, and finds hidden buttons too. The result is null when nothing
    // matches, and callers use it unchecked, so a changed caption has to be changed in the tests
    // as well.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* candidate : sheet->findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    // Looked up by object name because its text changes with the number of chosen rows.
    QPushButton& submit() const { return *sheet->findChild<QPushButton*>(QStringLiteral("sync.history.submit")); }
    // Collected anew on each call, so the list follows the page now shown. Tests rely on the rows
    // having the order of the page's captures: rows()[1] stands for captures[1].
    std::vector<SyncChoiceRow*> rows() const
    {
        std::vector<SyncChoiceRow*> found;
        for (SyncChoiceRow* row : sheet->findChildren<SyncChoiceRow*>())
            found.push_back(row);
        return found;
    }
    // isVisibleTo asks whether the label would show if the sheet did, so a label hidden by itself
    // or by a parent inside the sheet does not count, and the window's own state has no effect.
    bool shows(const QString& text) const
    {
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(sheet))
                return true;
        }
        return false;
    }
    // Works on a hidden paging row as well, because the button remains in the sheet and is merely
    // not visible.
    bool pagingShown() const { return button(QStringLiteral("Previous"))->isVisibleTo(sheet); }
    // The content is reached as the grandparent of the submit button, so moving that button to
    // another depth in the layout breaks this and waitForWork.
    bool contentEnabled() const { return submit().parentWidget()->parentWidget()->isEnabled(); }
    QMessageBox* alert() const { return sheet->findChild<QMessageBox*>(); }
    // Waits for the load that `act` starts to end.
    void waitForWork()
    {
        // A failed ASSERT returns from this helper but not from its caller, so the test goes on
        // after recording the failure.
        ASSERT_TRUE(processEventsUntil([&] { return sheet && contentEnabled(); }));
    }

    // The alerts ask the offscreen platform for their sizes.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Declared after the expected warning and so destroyed before it, which keeps the expectation
    // in force for the window's whole life.
    QWidget window;
    std::shared_ptr<SyncClient> client;
    FakeSyncBindings fake;
    FakeHistorySelection selection { account };
    // Becomes null by itself when the sheet is deleted, which is how tests see that it has closed.
    QPointer<HistorySelectionSheet> sheet;
};

TEST_F(HistorySelectionSheetTest, TheEdgeCasesOfTheSheet)
{
    struct Case {
        const char* name;
        std::function<void(HistorySelectionSheetTest&)> check;
    };
    const Case cases[] = {
        { "a first recent page of under 65 shows no paging row",
            [](HistorySelectionSheetTest& t) {
                // A page holds 64 captures, so 64 is the largest list that fits without a second
                // page.
                t.selection.offer(Source::recent, captures(64));
                t.open(false);
                EXPECT_EQ(t.rows().size(), 64u);
                EXPECT_FALSE(t.pagingShown());
                EXPECT_FALSE(t.submit().isEnabled());
                EXPECT_EQ(t.submit().text(), QStringLiteral("Sync selected (0)…"));
            } },
        { "an empty archive page with more to come offers Next",
            [](HistorySelectionSheetTest& t) {
                // An empty page is not the end while hasMore is set: Next stays usable, and at
                // offset 0 there is nothing before it.
                t.openWith(t.page(Source::archive, {}, true, 0));
                EXPECT_TRUE(t.shows(QStringLiteral("No eligible imports on this page.")));
                EXPECT_TRUE(
                    t.shows(QStringLiteral("Already synced items are not listed. Use Next to review later imports.")));
                EXPECT_TRUE(t.button(QStringLiteral("Next"))->isEnabled());
                EXPECT_FALSE(t.button(QStringLiteral("Previous"))->isEnabled());
            } },
        { "an empty last archive page and an empty recent page",
            [](HistorySelectionSheetTest& t) {
                t.openWith(t.page(Source::archive, {}, false, 0));
                EXPECT_TRUE(t.shows(QStringLiteral("Already synced items are not listed.")));
                EXPECT_FALSE(t.pagingShown());
                // The second half needs its own sheet, and openWith would leave this one alive
                // under the window.
                delete t.sheet.data();
                t.openWith(t.page(Source::recent, {}, false, 0));
                EXPECT_TRUE(t.shows(QStringLiteral("No eligible recent dictations on this page.")));
                EXPECT_TRUE(t.shows(QStringLiteral("Already synced items and imported archives are not listed.")));
            } },
        { "one chosen asks about one, three chosen count three",
            [](HistorySelectionSheetTest& t) {
                t.openWith(t.page(Source::recent, captures(5), false, 0));
                t.rows()[0]->click();
                EXPECT_TRUE(t.rows()[0]->isChecked());
                EXPECT_EQ(t.rows()[0]->accessibleDescription(), QStringLiteral("Selected"));
                EXPECT_EQ(t.submit().text(), QStringLiteral("Sync selected (1)…"));
                t.submit().click();
                ASSERT_TRUE(t.alert());
                EXPECT_EQ(t.alert()->text(), QStringLiteral("Sync this selected dictation?"));
                t.alert()->reject();
                // The alert goes away in the event loop. Were it still there, alert() could return
                // the old one after the next submit. Row 0 stays chosen after the rejection, so
                // two more clicks make three.
                ASSERT_TRUE(processEventsUntil([&] { return !t.alert(); }));
                t.rows()[1]->click();
                t.rows()[2]->click();
                EXPECT_EQ(t.submit().text(), QStringLiteral("Sync selected (3)…"));
                t.submit().click();
                ASSERT_TRUE(t.alert());
                EXPECT_EQ(t.alert()->text(), QStringLiteral("Sync 3 selected dictations?"));
                EXPECT_TRUE(t.alert()->findChild<QPushButton*>(QStringLiteral("sync.history.confirm")));
            } },
        { "a selection blocks paging and says why",
            [](HistorySelectionSheetTest& t) {
                // Offset 64 with more to come allows paging both ways, so both buttons being
                // disabled afterwards is due to the selection. Clicking the same row again clears
                // it.
                t.openWith(t.page(Source::recent, captures(64), true, 64));
                EXPECT_TRUE(t.button(QStringLiteral("Next"))->isEnabled());
                EXPECT_FALSE(t.shows(QStringLiteral("Clear this selection or sync it before changing pages.")));
                t.rows()[3]->click();
                EXPECT_FALSE(t.button(QStringLiteral("Next"))->isEnabled());
                EXPECT_FALSE(t.button(QStringLiteral("Previous"))->isEnabled());
                EXPECT_TRUE(t.shows(QStringLiteral("Clear this selection or sync it before changing pages.")));
                t.rows()[3]->click();
                EXPECT_TRUE(t.button(QStringLiteral("Previous"))->isEnabled());
            } },
        { "the original text shows for a chosen capture only where it differs",
            [](HistorySelectionSheetTest& t) {
                std::vector<CaptureResult> shown = captures(2);
                // Equal texts give no "Original text" heading even when the row is chosen; the
                // second capture differs and gets one.
                shown[0].originalText = shown[0].text;
                shown[1].originalText = StoredText(QStringLiteral("dictation too uncleaned"));
                t.openWith(t.page(Source::recent, shown, false, 0));
                t.rows()[0]->click();
                EXPECT_FALSE(t.shows(QStringLiteral("Original text")));
                t.rows()[1]->click();
                EXPECT_TRUE(t.shows(QStringLiteral("Original text")));
                EXPECT_TRUE(t.shows(QStringLiteral("dictation too uncleaned")));
            } },
        { "Previous from 64 and from 30 loads offset 0",
            [](HistorySelectionSheetTest& t) {
                // Going back takes 64 off the offset and stops at zero: 64 gives 0, and 30 would
                // give -34 but also loads 0. The first of 100 captures then fill a page of 64, and
                // the remaining 36 keep Next enabled.
                t.selection.offer(Source::recent, captures(100));
                for (const qint64 offset : { 64, 30 }) {
                    t.openWith(t.page(Source::recent, captures(3), false, offset));
                    t.button(QStringLiteral("Previous"))->click();
                    t.waitForWork();
                    EXPECT_EQ(t.selection.calls().back(), QStringLiteral("reviewHistory:0"));
                    EXPECT_EQ(t.rows().size(), 64u);
                    EXPECT_TRUE(t.button(QStringLiteral("Next"))->isEnabled());
                    delete t.sheet.data();
                }
            } },
        { "a failed page load keeps the page and says so",
            [](HistorySelectionSheetTest& t) {
                // The three rows and the sheet survive the failed load, and the content is enabled
                // again so that the person can go on.
                t.openWith(t.page(Source::recent, captures(3), true, 0));
                t.selection.failReviews(std::make_exception_ptr(std::runtime_error("store gone")));
                t.button(QStringLiteral("Next"))->click();
                t.waitForWork();
                EXPECT_EQ(t.rows().size(), 3u);
                EXPECT_TRUE(t.shows(QStringLiteral("The list could not refresh. Close it and try again.")));
            } },
        { "a first page that cannot load says so",
            [](HistorySelectionSheetTest& t) {
                // Here there is no earlier page to fall back on, so the list is empty and the
                // message differs from that of a failed page change.
                t.selection.failReviews(std::make_exception_ptr(std::runtime_error("store gone")));
                t.open(true);
                EXPECT_TRUE(t.shows(QStringLiteral("History could not be loaded. Close this review and try again.")));
                EXPECT_TRUE(t.rows().empty());
            } },
        { "signing out closes the sheet",
            [](HistorySelectionSheetTest& t) {
                t.openWith(t.page(Source::recent, captures(3), false, 0));
                t.syncModel().useClient(nullptr);
                EXPECT_TRUE(processEventsUntil([&] { return !t.sheet; }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears a failure set by an earlier case, which would otherwise reach the next load. A
        // failed ASSERT inside a check leaves that check alone, so the loop still removes its
        // sheet and moves on.
        selection.failReviews(nullptr);
        c.check(*this);
        delete sheet.data();
    }
}

TEST_F(HistorySelectionSheetTest, AConfirmedChoiceIsQueuedAndClosesTheSheet)
{
    selection.offer(Source::archive, captures(4, QStringLiteral("Imported")));
    open(true);
    EXPECT_EQ(selection.calls(), std::vector { QStringLiteral("reviewArchive:0") });
    rows()[0]->click();
    rows()[2]->click();
    submit().click();
    alert()->findChild<QPushButton*>(QStringLiteral("sync.history.confirm"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet; }));
    EXPECT_EQ(selection.committed().size(), 2u);
    EXPECT_EQ(selection.deviceState().history.enrolled.size(), 2u);
}

TEST_F(HistorySelectionSheetTest, ARefusedChoiceKeepsPageAndSelection)
{
    HistorySelectionReview stale = page(Source::recent, captures(3), false, 0);
    // Enrolled after the page was built, so the page still lists a capture that the device state
    // already counts as synced. Choosing that row makes the commit refuse.
    selection.deviceState().history.enrolled.insert(stale.captures[1].id);
    openWith(stale);
    rows()[1]->click();
    submit().click();
    alert()->findChild<QPushButton*>(QStringLiteral("sync.history.confirm"))->click();
    ASSERT_TRUE(processEventsUntil([&] {
        return shows(QStringLiteral(
            "The selection was not confirmed. Close this review and reopen it to check current history."));
    }));
    // After the refusal the person can still act: the content is enabled and the same row remains
    // checked.
    EXPECT_TRUE(contentEnabled());
    EXPECT_TRUE(rows()[1]->isChecked());
    EXPECT_EQ(submit().text(), QStringLiteral("Sync selected (1)…"));
    EXPECT_TRUE(selection.committed().empty());
}

TEST_F(HistorySelectionSheetTest, EverythingWaitsWhileALoadRunsOrTheModelIsBusyAndALateAnswerIsDropped)
{
    // With 300 captures, more remain after the page that Next loads, so Next can be pressed again
    // further down.
    selection.offer(Source::recent, captures(300));
    openWith(page(Source::recent, captures(3), true, 0));
    selection.holdReviews();
    button(QStringLiteral("Next"))->click();
    // The click merely starts the load; the test must see it waiting in the fake before the
    // disabled state means anything.
    ASSERT_TRUE(processEventsUntil([&] { return selection.waitingReviews() == 1; }));
    EXPECT_FALSE(contentEnabled());
    EXPECT_FALSE(button(QStringLiteral("Close"))->isEnabled());
    selection.releaseReviews();
    waitForWork();

    // This time the sheet has no load of its own. The model is kept busy by a held history pass,
    // and that alone must disable the content. The task is kept so that it can be finished before
    // the content is checked again.
    fake.hold(QStringLiteral("stageHistory"));
    QCoro::Task<void> passing = model->syncScopeNow(SyncScope::history);
    ASSERT_TRUE(model->loading());
    EXPECT_FALSE(contentEnabled());
    fake.release(QStringLiteral("stageHistory"));
    finish(passing);
    EXPECT_TRUE(contentEnabled());

    selection.holdReviews();
    button(QStringLiteral("Next"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return selection.waitingReviews() == 1; }));
    // The scopes are the same, but it is a new client, and that is enough to close a sheet opened
    // under the old one.
    model->useClient(clientWith({ SyncScope::history }));
    EXPECT_TRUE(processEventsUntil([&] { return !sheet; })) << "a new session closes the sheet";
    // Let go after the sheet is gone, so the answer comes back with no sheet to show it. No
    // expectation follows; the test just has to get through this.
    selection.releaseReviews();
}

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
TEST_F(HistorySelectionSheetTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    // An unset variable and an empty one both read as empty text, and either skips the test.
    if (folder.isEmpty())
        GTEST_SKIP() << "CANTOMELLE_SCREENSHOTS is not set";
    // More than the 64 of one page, so that the picture includes the paging row. The second
    // capture's two texts differ, and choosing it brings its original text into the picture.
    std::vector<CaptureResult> recent = captures(70);
    recent[1].originalText = StoredText(QStringLiteral("um so the meeting is moved to thursday I think"));
    recent[1].text = StoredText(QStringLiteral("The meeting is moved to Thursday."));
    selection.offer(Source::recent, recent);
    open(false);
    rows()[1]->click();
    rows()[3]->click();
    // Opening waits for the content to be enabled, which does not yet mean that the rows are on
    // screen, so the grab waits for that as well.
    ASSERT_TRUE(processEventsUntil([&] { return rows()[0]->isVisible(); }));
    ASSERT_TRUE(sheet->grab().save(QDir(folder).filePath(QStringLiteral("history-selection-recent.png"))));
    delete sheet.data();
    selection.offer(Source::archive, captures(5, QStringLiteral("Imported note")));
    open(true);
    ASSERT_TRUE(processEventsUntil([&] { return rows()[0]->isVisible(); }));
    ASSERT_TRUE(sheet->grab().save(QDir(folder).filePath(QStringLiteral("history-selection-archive.png"))));
}

} // namespace
