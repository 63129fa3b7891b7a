/*
 * Tests the page of imported dictations: loading by pages, searching, selecting, and hiding the
 * texts while it is not known whether they may still be shown. Some tests run over the fixture's
 * real library store, where settle() waits for the page to finish. Others use a source that holds
 * each request until the test releases it, so a test can stop between two steps of a reload and
 * look at the page there. With a kept selection a reload asks for that record first and for the
 * first page of rows after it, and the numbers of releases below count on this order.
 */
#include "../dictation/RecorderFixture.h"

#include "history/ArchiveHistoryView.h"
#include "history/CaptureListView.h"
#include "history/ImportedDictationDetail.h"
#include "history/ImportedHistorySource.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

// Newest first: row n is n seconds older than `newest`, so row 0 is the one that the page should
// select. The word "secret" in each text is what the hiding tests look for.
std::vector<CaptureResult> archived(int count, double newest)
{
    std::vector<CaptureResult> rows;
    for (int n = 0; n < count; ++n)
        rows.push_back(CaptureResult { QUuid::createUuid(), QStringLiteral("Imported %1 secret").arg(n), newest - n });
    return rows;
}

TranscriptServices services(LibraryStore& store, Recorder& recorder, std::function<bool(const QString&)> copy = {})
{
    // Without a copy function each copy counts as done.
    return { store, recorder, copy ? copy : [](const QString&) { return true; }, {}, {} };
}

// Every text a person or a screen reader could read on the page now.
QStringList readable(const QWidget& page)
{
    QStringList texts;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        // Judged relative to the page, so a widget inside a hidden parent is left out as well.
        if (!widget->isVisibleTo(&page))
            continue;
        texts << widget->accessibleName();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        // Reads all rows from the model, including those scrolled out of view. Texts held by other
        // kinds of widget, such as a text editor, are not collected beyond their accessible name.
        if (const auto* list = qobject_cast<const QAbstractItemView*>(widget)) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                texts << list->model()->index(row, 0).data().toString();
        }
    }
    return texts;
}

bool reveals(const QWidget& page, const QString& secret)
{
    const QStringList texts = readable(page);
    return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(secret); });
}

// A source whose replies the test holds and releases, over published values it sets.
class ScriptedSource final : public ImportedHistorySource {
public:
    explicit ScriptedSource(std::vector<CaptureResult> rows) : rows(std::move(rows)) { }

    qint64 historyRevision() const override { return revision; }
    bool libraryBusy() const override { return busy; }
    bool hasHistoryError() const override { return historyError; }
    QCoro::Task<std::vector<CaptureResult>> page(QString query, qint64 offset, CancelToken) override
    {
        // Noted before the wait, so that tests can count requests that have no answer yet.
        pageRequests.push_back({ query, offset });
        OneShot<> reply;
        // The queue keeps a copy, and completing that copy wakes the wait below.
        held.push_back(reply);
        co_await reply;
        // Read after the wait, like the rows, so a test can still change the outcome while the
        // request is held.
        if (failPages)
            throw std::runtime_error("refused");
        std::vector<CaptureResult> found;
        for (const CaptureResult& row : rows) {
            if (query.isEmpty() || row.text.toString().contains(query, Qt::CaseInsensitive))
                found.push_back(row);
        }
        // Both ends are cut to the number found. With 250 rows, pages of 100 and offset 200 this
        // gives rows 200 to 249, and an offset past the end gives an empty page instead of reading
        // outside the vector.
        const auto from = std::min<std::size_t>(std::size_t(offset), found.size());
        const auto to = std::min<std::size_t>(from + pageRows, found.size());
        co_return std::vector<CaptureResult>(found.begin() + std::ptrdiff_t(from), found.begin() + std::ptrdiff_t(to));
    }
    QCoro::Task<std::optional<CaptureResult>> capture(QUuid id, CancelToken) override
    {
        ++captureRequests;
        OneShot<> reply;
        held.push_back(reply);
        co_await reply;
        if (failCaptures)
            throw std::runtime_error("refused");
        for (const CaptureResult& row : rows) {
            if (row.id == id)
                co_return row;
        }
        // The record is no longer there, which is an answer and not a failure.
        co_return std::nullopt;
    }

    void set(qint64 newRevision, bool newBusy)
    {
        // Both values are set before the one signal, so a listener never sees the new revision
        // with the old busy state.
        revision = newRevision;
        busy = newBusy;
        Q_EMIT changed();
    }
    // Answers every request still held, once nothing waits for the answers any more.
    void releaseAll()
    {
        // Looks at the queue anew each time, so a request that arrives during the loop is answered
        // as well.
        while (!held.empty()) {
            held.front().complete();
            held.pop_front();
        }
        runUntilIdle();
    }
    // Answers the oldest held request.
    void releaseOne()
    {
        // Leaves only this helper when it fails. The test itself goes on, now with a recorded
        // failure.
        ASSERT_FALSE(held.empty());
        // Taken out of the queue before it is completed, because the code it wakes may add its
        // next request to the same queue.
        OneShot<> reply = held.front();
        held.pop_front();
        reply.complete();
        runUntilIdle();
    }

    // Tests erase from this directly to play a record that was removed elsewhere.
    std::vector<CaptureResult> rows;
    qint64 revision = 1;
    bool busy = false;
    bool historyError = false;
    bool failPages = false;
    bool failCaptures = false;
    std::vector<std::pair<QString, qint64>> pageRequests;
    int captureRequests = 0;
    std::deque<OneShot<>> held;
};

class ArchiveHistoryViewTest : public RecorderTest {
protected:
    void TearDown() override
    {
        // The page goes first, then the requests it left behind are answered, and the library it
        // used is torn down last.
        view.reset();
        // Requests still held end now, with no page left to take their answers.
        if (scripted)
            scripted->releaseAll();
        runUntilIdle();
        RecorderTest::TearDown();
    }
    ScriptedSource& script(std::vector<CaptureResult> rows)
    {
        scripted = std::make_unique<ScriptedSource>(std::move(rows));
        return *scripted;
    }
    void archive(const std::vector<CaptureResult>& rows)
    {
        test::waitFor(store->archive().insert(rows));
        test::waitFor(store->retryHistoryRemoval(clock.date()));
    }
    ArchiveHistoryView& open(ImportedHistorySource& from, TranscriptView shown = { 1200, true, false })
    {
        view = std::make_unique<ArchiveHistoryView>(from, services(*store, *recorder), shown, 0);
        // Watches the list's model through the whole test. With fatal reporting, a wrong row count
        // or signal order ends the run at the change that caused it.
        tester = std::make_unique<QAbstractItemModelTester>(
            &view->list().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->resize(1200, 800);
        view->show();
        return *view;
    }
    void settle()
    {
        // Lets a change just made start its load first. Otherwise the condition below could hold
        // before the reload has even begun. Not for the scripted source, whose held requests would
        // keep the page loading.
        runUntilIdle();
        pumpUntil([this] { return !view->state().loading && !view->state().validatingSelection; });
    }
    int shownRows() const { return view->list().rows().rowCount(); }
    bool loadMoreShown() const
    {
        // Asks whether the button itself was hidden, whatever the state of the widgets around it.
        return !view->findChild<QPushButton*>(QStringLiteral("imported-history-load-more"))->isHidden();
    }

    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    std::unique_ptr<ScriptedSource> scripted;
    std::unique_ptr<ArchiveHistoryView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ArchiveHistoryViewTest, PagesOfAHundredUntilAShortPageEndsTheList)
{
    // 250 rows make two full pages and one of 50. The short page is the sign that nothing follows,
    // and the button goes away with it.
    archive(archived(250, clock.date()));
    StoreImportedHistory source(*store);
    open(source);
    settle();
    EXPECT_EQ(shownRows(), 100);
    EXPECT_TRUE(loadMoreShown());
    EXPECT_EQ(view->state().selectedRecord->text, QStringLiteral("Imported 0 secret")) << "the newest is selected";
    view->loadMore();
    settle();
    EXPECT_EQ(shownRows(), 200);
    // The same step as loadMore() above, this time through the button, which shows that the two
    // are connected.
    view->findChild<QPushButton*>(QStringLiteral("imported-history-load-more"))->click();
    settle();
    EXPECT_EQ(shownRows(), 250);
    EXPECT_FALSE(loadMoreShown());
}

TEST_F(ArchiveHistoryViewTest, AnEmptyArchiveSaysSoInTheListAndTheDetail)
{
    StoreImportedHistory source(*store);
    open(source);
    settle();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("imported-history-empty"))->text(), ArchiveHistoryView::noImported);
    EXPECT_FALSE(loadMoreShown());
    EXPECT_TRUE(readable(*view).contains(ImportedDictationDetail::emptyDescription));
}

TEST_F(ArchiveHistoryViewTest, ASearchAfterTheDebounceSelectsTheFirstMatch)
{
    std::vector<CaptureResult> rows = archived(30, clock.date());
    // Changed before the rows are stored, so that exactly one of the 30 matches.
    rows[7].text = QStringLiteral("a rare word");
    archive(rows);
    StoreImportedHistory source(*store);
    open(source);
    settle();
    // Selects a row that does not match, so the selection after the search can only come from the
    // result.
    view->select(rows[3]);
    QTest::keyClicks(&view->searchField(), QStringLiteral("rare"));
    runUntilIdle();
    EXPECT_EQ(shownRows(), 30) << "the old rows stay until the new page replaces them";
    // The list is hidden as soon as the query changes, although its model is still full, so old
    // rows are not taken for matches.
    EXPECT_FALSE(view->list().isVisibleTo(view.get()));
    clock.advance(ArchiveHistoryView::searchDebounce);
    settle();
    EXPECT_EQ(shownRows(), 1);
    EXPECT_EQ(view->state().selected, rows[7].id);

    QTest::keyClicks(&view->searchField(), QStringLiteral("zzz"));
    clock.advance(ArchiveHistoryView::searchDebounce);
    settle();
    // An archive with entries but no match has its own text, different from the one for an empty
    // archive.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("imported-history-empty"))->text(), ArchiveHistoryView::noMatches);
}

TEST_F(ArchiveHistoryViewTest, ASelectionRemovedElsewhereMovesToTheNewestEntry)
{
    const std::vector<CaptureResult> rows = archived(5, clock.date());
    archive(rows);
    StoreImportedHistory source(*store);
    open(source);
    settle();
    view->select(rows[2]);
    // Removed through the store and not through the page, which has to learn of it by itself.
    test::waitFor(store->removeHistory(rows[2].id));
    settle();
    EXPECT_EQ(view->state().selected, rows[0].id);
    EXPECT_EQ(shownRows(), 4);
}

TEST_F(ArchiveHistoryViewTest, ANarrowWindowShowsTheListOrTheDetail)
{
    const std::vector<CaptureResult> rows = archived(3, clock.date());
    archive(rows);
    StoreImportedHistory source(*store);
    // At 900 wide there is room for one side only. At 960, further down, the list and the detail
    // stand next to each other.
    open(source, { 900, true, false });
    settle();
    EXPECT_FALSE(view->detail().isVisibleTo(view.get()));
    std::optional<bool> asked;
    QObject::connect(view.get(), &ArchiveHistoryView::historyVisibleRequested, [&](bool visible) { asked = visible; });
    view->select(rows[1]);
    // Empty would mean that no signal came. The page only asks for the list to be hidden, and its
    // owner answers with setView(), as the next step does.
    EXPECT_EQ(asked, false);
    view->setView({ 900, false, false });
    EXPECT_TRUE(view->detail().isVisibleTo(view.get()));
    EXPECT_FALSE(view->listColumn().isVisibleTo(view.get()));
    view->setView({ 960, true, false });
    EXPECT_TRUE(view->detail().isVisibleTo(view.get()));
    EXPECT_EQ(view->listColumn().width(), ArchiveHistoryView::columnWidth);
}

TEST_F(ArchiveHistoryViewTest, ARefusedCopyShowsInTheList)
{
    archive(archived(2, clock.date()));
    StoreImportedHistory source(*store);
    // Built here and not by open(), which always uses a copy function that succeeds.
    view = std::make_unique<ArchiveHistoryView>(
        source, services(*store, *recorder, [](const QString&) { return false; }), TranscriptView { 1200, true, false }, 0);
    settle();
    EXPECT_FALSE(view->copyDictation(QStringLiteral("x")));
    EXPECT_EQ(view->state().failure, ArchiveHistoryView::copyFailed);
}

TEST_F(ArchiveHistoryViewTest, TypingFastMakesOneRequest)
{
    ScriptedSource& source = script(archived(20, clock.date()));
    open(source);
    runUntilIdle();
    // Answers the first load, so that a further request can only come from the typing.
    source.releaseOne();
    ASSERT_EQ(source.pageRequests.size(), 1u);
    for (const QString& typed : { QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc") }) {
        view->setQuery(typed);
        // Starts the wait for this text before the clock moves on.
        runUntilIdle();
        clock.advance(0.1s);
    }
    // 0.3 s have passed since the first letter but only 0.1 s since the last, because each change
    // starts the wait again. Another 0.05 s completes it, and a single request goes out with the
    // final text.
    EXPECT_EQ(source.pageRequests.size(), 1u);
    clock.advance(0.05s);
    ASSERT_EQ(source.pageRequests.size(), 2u);
    EXPECT_EQ(source.pageRequests.back(), std::pair(QStringLiteral("abc"), qint64(0)));
}

TEST_F(ArchiveHistoryViewTest, LoadMoreDuringAReloadIsAddedByTheReload)
{
    ScriptedSource& source = script(archived(250, clock.date()));
    open(source);
    runUntilIdle();
    source.releaseOne();
    EXPECT_EQ(shownRows(), 100);

    // A new revision starts a reload, which first asks for the selected record. The request for
    // more rows arrives in the middle of that and is remembered, not sent.
    source.set(2, false);
    runUntilIdle();
    view->loadMore();
    runUntilIdle();
    EXPECT_TRUE(view->state().pendingPage);
    EXPECT_EQ(source.pageRequests.size(), 1u) << "the reload is still checking the selection";
    // Three answers in order: the selected record, the rows from 0, and then the rows from 100
    // that were asked for during the reload.
    source.releaseOne();
    source.releaseOne();
    source.releaseOne();
    EXPECT_EQ(shownRows(), 200);
    EXPECT_EQ(view->list().rows().entries().front().id, source.rows.front().id);
    EXPECT_FALSE(view->state().pendingPage);
    EXPECT_FALSE(view->state().validatingSelection);
    // The first entry is the opening load and the other two belong to the reload. No page was
    // requested twice.
    EXPECT_EQ(source.pageRequests,
        (std::vector<std::pair<QString, qint64>> { { QString(), 0 }, { QString(), 0 }, { QString(), 100 } }));
}

TEST_F(ArchiveHistoryViewTest, ABusyLibraryHidesEverythingAndAFreeOneReloads)
{
    ScriptedSource& source = script(archived(3, clock.date()));
    open(source);
    runUntilIdle();
    source.releaseOne();
    ASSERT_TRUE(view->state().selectedRecord);
    EXPECT_TRUE(reveals(*view, QStringLiteral("secret")));

    // The revision is unchanged, so being busy is reason enough to hide the texts.
    source.set(1, true);
    runUntilIdle();
    EXPECT_TRUE(view->contentHidden());
    EXPECT_FALSE(reveals(*view, QStringLiteral("secret")));
    EXPECT_FALSE(view->detail().transcript()->isEnabled());

    // Removes the selected record while the library is busy, when the page cannot know of it.
    source.rows.erase(source.rows.begin());
    source.set(2, false);
    runUntilIdle();
    EXPECT_FALSE(reveals(*view, QStringLiteral("secret"))) << "while the reload checks the selection";
    // Answers the check of the selection, which finds nothing. The texts stay hidden until the
    // second answer brings the new rows, as the old ones may be out of date.
    source.releaseOne();
    EXPECT_FALSE(reveals(*view, QStringLiteral("secret")));
    source.releaseOne();
    EXPECT_FALSE(view->contentHidden());
    EXPECT_EQ(view->state().selected, source.rows.front().id) << "the kept one is gone: the newest is selected";
}

TEST_F(ArchiveHistoryViewTest, AKeptSelectionThatComesBackNoneIsReplacedByTheNewest)
{
    ScriptedSource& source = script(archived(4, clock.date()));
    open(source);
    runUntilIdle();
    source.releaseOne();
    view->select(source.rows[2]);
    const QUuid removed = source.rows[2].id;
    source.rows.erase(source.rows.begin() + 2);
    // Busy and free again before the page has run in between, and with the same revision. The
    // selection must still be checked once.
    source.set(1, true);
    source.set(1, false);
    runUntilIdle();
    EXPECT_EQ(source.captureRequests, 1);
    source.releaseOne();
    // The removed record is dropped as soon as the check finds nothing, without waiting for the
    // rows that replace it.
    EXPECT_NE(view->state().selected, removed);
    source.releaseOne();
    EXPECT_EQ(view->state().selected, source.rows.front().id);
    EXPECT_EQ(shownRows(), 3);
}

TEST_F(ArchiveHistoryViewTest, AFailedCheckKeepsTheTextHiddenUntilRetry)
{
    ScriptedSource& source = script(archived(2, clock.date()));
    open(source);
    runUntilIdle();
    source.releaseOne();
    // Makes the check itself fail, unlike a check that finds no record. The page cannot tell
    // whether the text may be shown, so it keeps it hidden and says why.
    source.failCaptures = true;
    source.set(2, false);
    runUntilIdle();
    source.releaseOne();
    EXPECT_EQ(view->state().failure, ArchiveHistoryView::verifyFailed);
    EXPECT_TRUE(view->contentHidden());
    EXPECT_FALSE(reveals(*view, QStringLiteral("secret")));
    EXPECT_TRUE(readable(*view).contains(ArchiveHistoryView::verifyFailed));

    source.failCaptures = false;
    view->retryLoad();
    runUntilIdle();
    // The retry goes through the whole reload again, first the check and then the rows, hence two
    // answers.
    source.releaseOne();
    source.releaseOne();
    EXPECT_FALSE(view->contentHidden());
    EXPECT_TRUE(reveals(*view, QStringLiteral("secret")));
}

TEST_F(ArchiveHistoryViewTest, AFailedFirstPageOffersRetryAndKeepsTheListHidden)
{
    ScriptedSource& source = script(archived(2, clock.date()));
    // Set before the page opens, so that no rows were ever loaded.
    source.failPages = true;
    open(source);
    runUntilIdle();
    source.releaseOne();
    EXPECT_EQ(view->state().failure, ArchiveHistoryView::loadFailed);
    EXPECT_TRUE(view->state().validatingSelection);
    EXPECT_FALSE(view->list().isVisibleTo(view.get()));
    source.failPages = false;
    view->findChild<QPushButton*>(QStringLiteral("imported-history-retry"))->click();
    runUntilIdle();
    // One answer is enough here: nothing was selected, so the retry has no record to check and
    // asks for the rows at once.
    source.releaseOne();
    EXPECT_EQ(shownRows(), 2);
    EXPECT_FALSE(view->state().failure);
}

} // namespace
} // namespace cantomelle::test
