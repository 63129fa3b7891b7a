// The dictation list works out where its rows stand from their number; these cases hold it to
// what the stock list shows for the same rows, laid out row by row.
#include "history/CaptureListView.h"
#include "history/CaptureRowDelegate.h"
#include "support/EventLoop.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// The caller hands one vector to both lists, so their rows agree in id, text and time and differ
// only in how they are laid out. Each row is a second older than the one before.
std::vector<CaptureResult> made(int count)
{
    std::vector<CaptureResult> rows;
    for (int n = 0; n < count; ++n)
        rows.push_back(CaptureResult { QUuid::createUuid(), QStringLiteral("Row %1 of the list").arg(n), 800'000'000.0 - n });
    return rows;
}

// The two lists side by side at one size, over the same rows.
class AgainstTheStockList : public ::testing::TestWithParam<int> {
protected:
    // Only the stock list is configured here. The other list stays as its own constructor leaves
    // it, so a change to its spacing, delegate or scrolling shows up as a failed comparison until
    // the same change is made here.
    AgainstTheStockList() : stockRows(CaptureListModel::Rows::recent)
    {
        stock.setModel(&stockRows);
        // A view does not take ownership of its delegate, so the stock list is made its parent and
        // deletes it.
        stock.setItemDelegate(new CaptureRowDelegate(CaptureListModel::Rows::recent, &stock));
        stock.setUniformItemSizes(true);
        stock.setSelectionMode(QAbstractItemView::SingleSelection);
        stock.setFrameShape(QFrame::NoFrame);
        stock.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Makes the scroll bar count pixels instead of rows; the comparisons of scroll values and
        // the offsets such as 37 and 45 rest on that.
        stock.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        stock.setSpacing(2);
        stock.viewport()->setAutoFillBackground(false);
        stock.setAttribute(Qt::WA_TranslucentBackground);
    }

    void show(int count) { show(made(count)); }
    // May be called again within one test, with the new rows replacing the old ones in both
    // models. The width is fixed at 420 and the test parameter gives the height.
    void show(const std::vector<CaptureResult>& rows)
    {
        list.rows().setEntries(rows);
        stockRows.setEntries(rows);
        // The cast gives the braces one pointer type, which the loop needs to deduce its list.
        for (QListView* view : { static_cast<QListView*>(&list), &stock }) {
            view->resize(420, GetParam());
            view->show();
        }
        ASSERT_TRUE(processEventsUntil([&] { return list.isVisible() && stock.isVisible(); }));
        // A list view may put off its layout until events are handled, so positions and scroll
        // ranges are read only after this.
        runUntilIdle();
    }

    // Both scrolled to `value`, and the same scroll reached.
    void scrollBoth(int value)
    {
        // A scroll bar clamps a value beyond its range, so comparing the values reached also
        // catches ranges that differ. The ASSERT macros need a function that returns void.
        list.verticalScrollBar()->setValue(value);
        stock.verticalScrollBar()->setValue(value);
        ASSERT_EQ(list.verticalScrollBar()->value(), stock.verticalScrollBar()->value());
    }

    // The stock list may keep a row as wide as the list was before its scroll bar came; it
    // paints the row to the viewport's width all the same.
    QRect paintedRect(int row) const
    {
        QRect rect = stock.visualRect(stockRows.index(row));
        // Spacing stands on both sides of a row: in a viewport 420 wide, with a spacing of 2, the
        // width is cut to at most 416.
        rect.setWidth(std::min(rect.width(), stock.viewport()->width() - 2 * stock.spacing()));
        return rect;
    }

    CaptureListView list { CaptureListModel::Rows::recent };
    // Declared before the stock list, so that the view is destroyed before the model it shows.
    CaptureListModel stockRows;
    QListView stock;
};

TEST_P(AgainstTheStockList, TheScrollRangeAndStepsAreTheSame)
{
    // The counts grow within one pair of lists, so the change from an empty list to one that needs
    // a scroll bar is covered as well.
    for (int count : { 0, 1, 3, 40 }) {
        show(count);
        SCOPED_TRACE(count);
        EXPECT_EQ(list.verticalScrollBar()->maximum(), stock.verticalScrollBar()->maximum());
        EXPECT_EQ(list.verticalScrollBar()->pageStep(), stock.verticalScrollBar()->pageStep());
        EXPECT_EQ(list.verticalScrollBar()->singleStep(), stock.verticalScrollBar()->singleStep());
        EXPECT_EQ(list.viewport()->size(), stock.viewport()->size());
    }
}

TEST_P(AgainstTheStockList, EveryPointFindsTheSameRowAndEveryRowTheSameRect)
{
    show(40);
    // The maximum is read after show(40) has settled the layout; before that it would not belong
    // to these rows.
    for (int value : { 0, 1, 37, stock.verticalScrollBar()->maximum() / 2, stock.verticalScrollBar()->maximum() }) {
        scrollBoth(value);
        SCOPED_TRACE(value);
        for (int row = 0; row < 40; ++row)
            ASSERT_EQ(list.visualRect(list.rows().index(row)), paintedRect(row)) << row;
        // Up to the right edge of what the stock list paints.
        const int right = stock.viewport()->width() - stock.spacing() - 1;
        // Columns 0 and 1 lie in the gap left of the rows, 2 and 3 just inside it. In a viewport
        // 420 wide, right is 417, the last painted column of a row that starts at 2 and is 416
        // wide.
        for (int x : { 0, 1, 2, 3, right / 2, right - 1, right }) {
            // Starts above the viewport and ends below it. A point without a row gives an invalid
            // index, whose row is -1, so the gaps are compared too.
            for (int y = -2; y <= stock.viewport()->height() + 2; ++y)
                ASSERT_EQ(list.indexAt(QPoint(x, y)).row(), stock.indexAt(QPoint(x, y)).row()) << x << "," << y;
        }
    }
}

TEST_P(AgainstTheStockList, EveryKeyMovesToTheSameRow)
{
    show(40);
    const std::vector<Qt::Key> keys { Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
        Qt::Key_End, Qt::Key_Left, Qt::Key_Right };
    for (Qt::Key key : keys) {
        // The starting rows crowd both ends, where a step or a page has to stop short. The scroll
        // position carries over from one round to the next, so the check of the scroll values
        // below also keeps the next round's start equal.
        for (int from : { 0, 1, 2, 5, 20, 37, 38, 39 }) {
            list.setCurrentIndex(list.rows().index(from));
            stock.setCurrentIndex(stockRows.index(from));
            // Keys go to the view itself, while the mouse clicks further down go to its viewport,
            // which is where the rows are.
            QTest::keyClick(&list, key);
            QTest::keyClick(&stock, key);
            ASSERT_EQ(list.currentIndex().row(), stock.currentIndex().row()) << "key " << key << " from " << from;
            ASSERT_EQ(list.verticalScrollBar()->value(), stock.verticalScrollBar()->value())
                << "key " << key << " from " << from;
        }
    }
}

TEST_P(AgainstTheStockList, ScrollingToARowEndsAtTheSamePlace)
{
    show(40);
    using Hint = QAbstractItemView::ScrollHint;
    for (Hint hint : { Hint::EnsureVisible, Hint::PositionAtTop, Hint::PositionAtBottom, Hint::PositionAtCenter }) {
        for (int start : { 0, stock.verticalScrollBar()->maximum() / 2, stock.verticalScrollBar()->maximum() }) {
            for (int row : { 0, 1, 12, 20, 38, 39 }) {
                // Put back before each row, because where EnsureVisible ends depends on where it
                // starts.
                scrollBoth(start);
                list.scrollTo(list.rows().index(row), hint);
                stock.scrollTo(stockRows.index(row), hint);
                ASSERT_EQ(list.verticalScrollBar()->value(), stock.verticalScrollBar()->value())
                    << "hint " << hint << " from " << start << " to row " << row;
            }
        }
    }
}

TEST_P(AgainstTheStockList, AClickSelectsTheRowUnderIt)
{
    show(40);
    scrollBoth(41);
    // Steps of 7 land on different parts of the rows and may hit the gaps between them. At a
    // height of 40 the clicks fall at 0, 7, 14, 21, 28 and 35.
    for (int y = 0; y < stock.viewport()->height(); y += 7) {
        const QPoint point(60, y);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(stock.viewport(), Qt::LeftButton, {}, point);
        ASSERT_EQ(list.currentIndex().row(), stock.currentIndex().row()) << y;
        ASSERT_EQ(list.selectionModel()->selectedRows().size(), stock.selectionModel()->selectedRows().size()) << y;
        // With nothing selected, value(0) yields an invalid index with row -1 instead of reading
        // past the end.
        ASSERT_EQ(list.selectionModel()->selectedRows().value(0).row(), stock.selectionModel()->selectedRows().value(0).row())
            << y;
    }
}

TEST_P(AgainstTheStockList, TheRowsLookTheSame)
{
    std::vector<CaptureResult> rows = made(40);
    // Rows 1 and 2 take the two special texts, one too long for its space and one missing. They
    // are changed before show() hands the vector to both models.
    rows[1].text = QStringLiteral("A dictation long enough to wrap onto a second line in a list this narrow, and then "
                                  "to run on past the end of that second line as well, so that it is cut short.");
    rows[2].text = QString();
    show(rows);
    // Row 2 is made current in both lists, so the selected look is compared on the row without
    // text.
    list.setCurrentIndex(list.rows().index(2));
    stock.setCurrentIndex(stockRows.index(2));
    for (int value : { 0, 45 }) {
        scrollBoth(value);
        const QImage ours = list.grab().toImage();
        const QImage theirs = stock.grab().toImage();
        // For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QString name = QStringLiteral("capture-list-%1-%2-%3.png").arg(GetParam()).arg(value);
            // The name still holds its last placeholder after the two numbers are filled in, so it
            // serves for both files: at height 150 and scroll 45 they are
            // capture-list-150-45-ours.png and capture-list-150-45-stock.png.
            ours.save(QDir(folder).filePath(name.arg(QStringLiteral("ours"))));
            theirs.save(QDir(folder).filePath(name.arg(QStringLiteral("stock"))));
        }
        // Compares the pixels exactly, with no tolerance. A mismatch does not end the test, so the
        // second scroll position is still compared.
        EXPECT_TRUE(ours == theirs) << value;
    }
}

TEST_P(AgainstTheStockList, AssistiveTechnologySeesTheSameRows)
{
    show(40);
    scrollBoth(45);
    list.setCurrentIndex(list.rows().index(3));
    stock.setCurrentIndex(stockRows.index(3));
    // Qt keeps these interfaces and their children in its own cache, so the test must not delete
    // them.
    QAccessibleInterface* oursSeen = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* theirsSeen = QAccessible::queryAccessibleInterface(&stock);
    ASSERT_TRUE(oursSeen && theirsSeen);
    EXPECT_EQ(oursSeen->role(), theirsSeen->role());
    ASSERT_EQ(oursSeen->childCount(), theirsSeen->childCount());
    for (int child = 0; child < theirsSeen->childCount(); ++child) {
        const QAccessibleInterface* row = oursSeen->child(child);
        const QAccessibleInterface* stockRow = theirsSeen->child(child);
        ASSERT_TRUE(row && stockRow);
        EXPECT_EQ(row->role(), stockRow->role()) << child;
        EXPECT_EQ(row->text(QAccessible::Name), stockRow->text(QAccessible::Name)) << child;
        EXPECT_EQ(row->state().selected, stockRow->state().selected) << child;
        EXPECT_EQ(row->state().invisible, stockRow->state().invisible) << child;
        // The rectangles are in screen coordinates and the two lists are separate windows, so each
        // row is measured from the top of its own list.
        EXPECT_EQ(row->rect().top() - oursSeen->rect().top(), stockRow->rect().top() - theirsSeen->rect().top())
            << child;
    }
}

// A viewport lower than a row, about two rows, and many rows.
INSTANTIATE_TEST_SUITE_P(Heights, AgainstTheStockList, ::testing::Values(40, 150, 800));

} // namespace
} // namespace cantomelle::test
