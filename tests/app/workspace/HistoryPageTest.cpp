/*
 * Drives the history page of a workspace window through its states: loading, empty, list, reading
 * and imported. Tests fill the store, open a window, act on the page or its buttons, and let the
 * event loop run idle before they compare the window's state with the widgets on show. The
 * window's state holds the selection, the query and which parts are visible, and the page follows
 * it. The width tests need an exact page width, so they size the window by the viewport it reports
 * and not by its outer size.
 */
#include "WorkspaceFixture.h"

#include "app/workspace/HistoryPage.h"
#include "app/workspace/HistorySearchCapsule.h"
#include "history/CaptureListView.h"
#include "history/DailyReadout.h"
#include "history/DictationTimelineSection.h"
#include "history/WorkspaceTranscript.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "ui/LoadingState.h"
#include "ui/StudioColors.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class HistoryPageTest : public WorkspaceFixture {
protected:
    // Holds only while the window is in its history section; on another section's page the cast
    // would give null.
    HistoryPage& page(WorkspaceWindow& window) const { return *qobject_cast<HistoryPage*>(window.page()); }
    // Resizes the window until the page's area is `width` wide; the sidebar takes the rest.
    void setViewport(WorkspaceWindow& window, int width)
    {
        // Each round adds the missing width to the window. If a 1200 wide window reports a
        // viewport of 960 and 799 is wanted, it is resized to 1039. Further rounds correct what is
        // left if the rest of the window changed its width too, and four is the limit so that a
        // width that cannot be reached ends in the assertion.
        for (int round = 0; round < 4 && window.state().viewportWidth != width; ++round)
            resizeTo(window, window.width() + width - int(window.state().viewportWidth));
        ASSERT_EQ(window.state().viewportWidth, width);
    }
    // Opens a window at the given page width with one dictation open for reading. The width is set
    // before the entry is opened, so the reading layout starts out at that width. The value of
    // open is an index into ids and must lie within it.
    WorkspaceWindow& reading(const std::vector<QUuid>& ids, int width, std::size_t open = 0)
    {
        WorkspaceWindow& window = openWindow();
        setViewport(window, width);
        page(window).openHistoryEntry(ids[open]);
        runUntilIdle();
        return window;
    }
    // True when no widget between this one and the window is hidden, whether or not the window
    // itself is on screen.
    static bool shown(const QWidget& widget) { return widget.isVisibleTo(widget.window()); }
};

TEST_F(HistoryPageTest, AnEmptyHistoryShowsItsEmptyStateEvenWhileReading)
{
    WorkspaceWindow& window = openWindow();
    EXPECT_EQ(page(window).mode(), HistoryPage::Mode::empty);
    // Asking for reading with nothing to read must not replace the empty state.
    window.setReading(true);
    runUntilIdle();
    EXPECT_EQ(page(window).mode(), HistoryPage::Mode::empty);
    EXPECT_TRUE(shown(*window.page()->findChild<QWidget*>(QStringLiteral("history-empty"))));
}

TEST_F(HistoryPageTest, WhileTheLaunchReadsTheHistoryThePageSaysLoadingNotEmpty)
{
    LibraryData library;
    // The times fall from 1000 to 998, so the list runs from newest to oldest.
    for (int i = 0; i < 3; ++i)
        library.history.push_back(CaptureResult { QUuid::createUuid(), QStringLiteral("Dictation %1").arg(i), 1000.0 - i });
    relaunchOver(library);
    // Opened without running the loop, so the store is still reading.
    WorkspaceWindow& window = *windows().open(std::nullopt);
    window.resize(1200, 800);
    // Guards the point of the test: had the store already loaded, the checks below would say
    // nothing about the loading state.
    ASSERT_FALSE(root->store().loaded());
    EXPECT_EQ(page(window).mode(), HistoryPage::Mode::loading);
    EXPECT_TRUE(shown(*window.page()->findChild<LoadingState*>()));
    EXPECT_FALSE(shown(*window.page()->findChild<QWidget*>(QStringLiteral("history-empty"))));
    // For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("history-page-loading.png")));

    // Waiting for the store is not enough by itself. The idle run after it gives the page time to
    // take up the loaded rows.
    test::waitFor(root->store().whenLoaded());
    runUntilIdle();
    EXPECT_EQ(page(window).mode(), HistoryPage::Mode::list);
    EXPECT_EQ(page(window).timeline().findChild<CaptureListView*>()->rows().rowCount(), 3);
}

TEST_F(HistoryPageTest, ARowOpensItsDictationAndBackReturnsToTheList)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    HistoryPage& history = page(window);
    ASSERT_EQ(history.mode(), HistoryPage::Mode::list);
    EXPECT_EQ(history.timeline().list().rows().rowCount(), 2);
    // Making a row current is what opens it; no separate click or key press is needed.
    history.timeline().list().setCurrentIndex(history.timeline().list().rows().index(1));
    runUntilIdle();
    EXPECT_EQ(history.mode(), HistoryPage::Mode::reading);
    EXPECT_EQ(window.state().selected, ids[1]);
    ASSERT_NE(history.transcript(), nullptr);
    EXPECT_EQ(history.transcript()->row().id, ids[1]);
    auto* back = window.findChild<QPushButton*>(QStringLiteral("dictation-back"));
    ASSERT_TRUE(shown(*back));
    back->click();
    runUntilIdle();
    // Going back leaves the reading state and shows the list as the page itself, so the list
    // column beside a transcript is not marked visible.
    EXPECT_EQ(history.mode(), HistoryPage::Mode::list);
    EXPECT_FALSE(window.state().historyVisible);
    // For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("history-page-list.png")));
}

TEST_F(HistoryPageTest, ADictationTheBackendCleanedSaysSoInItsDetail)
{
    LibraryData data = root->store().data();
    CaptureResult capture { QUuid::createUuid(), QStringLiteral("Let’s meet Anika at the Grafana review on Thursday."),
        clock.date() - 60 };
    // The raw text is kept beside the cleaned text, and the state string names how the cleaning
    // was done. The label checked below is worded from this stored state.
    capture.originalText = QStringLiteral("lets meet anika at the grafana review on thursday");
    capture.cleanupState = QStringLiteral("contextual:cloud:edited");
    capture.cleanupStyle = QStringLiteral("light");
    data.history.push_back(capture);
    // The store is filled before the window opens, so the page finds the capture on its first
    // reading.
    root->store().setData(std::move(data));

    WorkspaceWindow& window = reading({ capture.id }, 900);
    auto* label = window.page()->findChild<QLabel*>(QStringLiteral("cleanup-label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Cloud AI cleanup"));
    // For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("history-detail-cloud-cleaned.png")));
}

TEST_F(HistoryPageTest, TheQueryIsOneForTheHeaderTheColumnAndTheList)
{
    setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    HistoryPage& history = page(window);
    // Real key events go to the field, so the query travels the same way as a person's typing:
    // from the field to the window's state and on to the list.
    QTest::keyClicks(&history.headerSearch().field(), QStringLiteral("zzz"));
    runUntilIdle();
    EXPECT_EQ(window.state().query, QStringLiteral("zzz"));
    EXPECT_TRUE(history.timeline().showsNoResults());
    EXPECT_TRUE(shown(history.headerSearch().clearButton()));
    history.headerSearch().clearButton().click();
    runUntilIdle();
    // Clearing in the header has to reach the shared query as well as the field, otherwise the
    // list would stay filtered.
    EXPECT_TRUE(window.state().query.isEmpty());
    EXPECT_EQ(history.timeline().list().rows().rowCount(), 2);
}

TEST_F(HistoryPageTest, ControlFFocusesTheHeaderSearchOrOpensTheColumnsSearch)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    // A widget can hold the keyboard focus only in the active window, so the focus checks need
    // this.
    QApplication::setActiveWindow(&window);
    page(window).search();
    EXPECT_TRUE(page(window).headerSearch().field().hasFocus());
    page(window).openHistoryEntry(ids[0]);
    runUntilIdle();
    // The counter is compared with its earlier value because the first search may have raised it
    // already.
    const int requests = window.state().searchRequest;
    // While a dictation is being read, the same command opens the list column and moves the focus
    // to the search field there.
    page(window).search();
    runUntilIdle();
    EXPECT_TRUE(window.state().historyVisible);
    EXPECT_EQ(window.state().searchRequest, requests + 1);
    EXPECT_TRUE(page(window).columnSearch().field().hasFocus());
}

// One page width and what the page must do at it.
struct WidthCase {
    const char* name;
    int width;
    // Whether the daily readout is on show while the newest dictation is open.
    bool readout;
    // The largest width the header's search field may take.
    int searchWidth;
    // True when the opened list column takes the whole page and hides the transcript; false when
    // the two stand side by side.
    bool columnFills;
    // Whether the original text, visible beforehand, is still visible after the list column opens.
    bool originalKept;
};

class HistoryPageWidths : public HistoryPageTest, public ::testing::WithParamInterface<WidthCase> { };

// Opens the newest dictation at the given width, shows its original text, opens the list column
// and then chooses the second row. The order matters: the original must be on show before the
// column opens, since the test asks whether the column pushes it out.
TEST_P(HistoryPageWidths, FollowTheThresholds)
{
    const WidthCase& c = GetParam();
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = reading(ids, c.width);
    HistoryPage& history = page(window);
    EXPECT_EQ(shown(history.readout()), c.readout) << "the newest is open: no Latest";
    EXPECT_EQ(history.headerSearch().maximumWidth(), c.searchWidth);

    window.setOriginalVisible(true);
    history.toggleHistory();
    runUntilIdle();
    EXPECT_EQ(window.state().originalVisible, c.originalKept);
    EXPECT_TRUE(shown(history.listColumn()));
    EXPECT_EQ(shown(*history.transcript()), !c.columnFills);
    // The fixed width applies just when the column stands beside the transcript. A column that
    // fills the page takes the page's width instead.
    if (!c.columnFills) {
        EXPECT_EQ(history.listColumn().width(), HistoryPage::listColumnWidth);
    }

    history.columnList().list().setCurrentIndex(history.columnList().list().rows().index(1));
    runUntilIdle();
    EXPECT_EQ(window.state().selected, ids[1]);
    EXPECT_EQ(window.state().historyVisible, !c.columnFills) << "choosing closes a column that fills the page";
}

// Each threshold is tested by a pair one pixel apart. At 799 the readout is hidden and the search
// field is 180 wide; at 800 the readout shows and the field is 260. At 959 the column fills the
// page; at 960 it stands beside the transcript. At 1139 the original text gives way to the column;
// at 1140 it stays. The names become part of the test names, so they must be unique and use
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryPageWidths,
    ::testing::Values(WidthCase { "Under800", 799, false, 180, true, false },
        WidthCase { "At800", 800, true, 260, true, false }, WidthCase { "Under960", 959, true, 260, true, false },
        WidthCase { "At960", 960, true, 260, false, false }, WidthCase { "Under1140", 1139, true, 260, false, false },
        WidthCase { "At1140", 1140, true, 260, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryPageTest, LatestOpensTheNewestAndARemovalElsewhereMovesTheSelectionThere)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() });
    // Index 2 opens the oldest of the three, so there is something newer to go to and the button
    // shows in place of the readout.
    WorkspaceWindow& window = reading(ids, 1100, 2);
    auto* latest = window.findChild<QPushButton*>(QStringLiteral("history-latest"));
    EXPECT_TRUE(shown(*latest));
    EXPECT_FALSE(shown(page(window).readout()));
    latest->click();
    runUntilIdle();
    EXPECT_EQ(window.state().selected, ids[0]);
    EXPECT_FALSE(shown(*latest));

    // The middle entry is selected when it is removed. The selection must move to the newest,
    // ids[0], and not to the older neighbour ids[2].
    page(window).chooseHistoryEntry(ids[1]);
    test::waitFor(root->store().removeHistory(ids[1]));
    runUntilIdle();
    EXPECT_EQ(window.state().selected, ids[0]);
    EXPECT_EQ(page(window).transcript()->row().id, ids[0]);
}

TEST_F(HistoryPageTest, AtTheNarrowestWindowLatestStaysClearOfTheSourceSwitch)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    // The smallest size the window allows leaves the least room for the button and the switch, so
    // an overlap would show up here first.
    resizeTo(window, WorkspaceWindow::minimumWindowSize.width());
    page(window).openHistoryEntry(ids[1]);
    window.setHistoryVisible(true);
    runUntilIdle();
    auto* latest = window.findChild<QPushButton*>(QStringLiteral("history-latest"));
    ASSERT_TRUE(shown(*latest));
    EXPECT_EQ(latest->accessibleName(), HistoryPage::latestTitle);
    const QWidget* sources = window.findChild<QWidget*>(QStringLiteral("history-source"));
    // Both rectangles are expressed in the window's coordinates, because the two widgets may have
    // different parents and their own positions could not be compared.
    const QRect switchRect(sources->mapTo(&window, QPoint()), sources->size());
    const QRect latestRect(latest->mapTo(&window, QPoint()), latest->size());
    // QRect::right() is the last pixel inside the rectangle. A switch at 100 that is 200 wide ends
    // at 299, so the button may start at 307 at the earliest, with pixels 300 to 306 free between
    // them.
    EXPECT_GE(latestRect.left() - switchRect.right(), 8) << "a gap parts them";
    EXPECT_LE(latestRect.right(), window.width());
}

TEST_F(HistoryPageTest, TheSourceSwitchShowsTheImportedHistoryWithItsCount)
{
    setHistory({ QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    auto* imported = window.findChild<QPushButton*>(QStringLiteral("history-source-imported"));
    // The count stands in the title even when nothing has been imported.
    EXPECT_EQ(imported->text(), QStringLiteral("Imported (0)"));
    imported->click();
    runUntilIdle();
    EXPECT_TRUE(window.state().showArchive);
    EXPECT_EQ(page(window).mode(), HistoryPage::Mode::imported);
    ASSERT_NE(page(window).archive(), nullptr);
    window.findChild<QPushButton*>(QStringLiteral("history-source-recent"))->click();
    runUntilIdle();
    // The imported page is dropped when the switch goes back to the recent history, not just
    // hidden, so a later visit starts afresh.
    EXPECT_EQ(page(window).archive(), nullptr) << "the imported page's state ends with it";
}

TEST_F(HistoryPageTest, ACopyTheClipboardRefusesReturnsFalseAndLeavesItCleared)
{
    setHistory({ QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    auto& clipboard = dynamic_cast<FakeClipboard&>(services->clipboard);
    // Gives the clipboard a foreign text first, so that the successful copy is seen to replace
    // something.
    clipboard.copyFromOtherApp(QStringLiteral("before"));
    EXPECT_TRUE(page(window).copyHistoryText(QStringLiteral("kept")));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("kept"));
    clipboard.setTextFails = true;
    EXPECT_FALSE(page(window).copyHistoryText(QStringLiteral("refused")));
    // The earlier text is gone too. A refused copy must not leave the old text behind, where a
    // paste would insert the wrong words.
    EXPECT_TRUE(clipboard.plainText().isEmpty());
}

TEST_F(HistoryPageTest, ComingBackToTheApplicationFinishesTheHistoryPassAndCountsTheImported)
{
    WorkspaceWindow& window = openWindow();
    // The row goes straight into the archive, past the store, so the store's count is still 0
    // until the window becomes active again.
    test::waitFor(root->store().archive().insert({ CaptureResult { QUuid::createUuid(), QStringLiteral("Imported"), 1 } }));
    EXPECT_EQ(root->store().importedCount(), 0);
    window.onAppActivated();
    // Three steps: the first idle run lets the activation start its work, the wait covers the
    // store's writes, and the second idle run brings the new count to the button.
    runUntilIdle();
    test::waitFor(root->store().writesFinished());
    runUntilIdle();
    EXPECT_EQ(root->store().importedCount(), 1);
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("history-source-imported"))->text(),
        QStringLiteral("Imported (1)"));
}

TEST_F(HistoryPageTest, TheReadingPageDrawsTheSelectedRow)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    resizeTo(window, 1200, 800);
    page(window).openHistoryEntry(ids[1]);
    page(window).toggleHistory();
    runUntilIdle();
    const QImage shot = window.grab().toImage();
    // This picture is written beside the test program on each run, whatever the environment
    // variable says.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("history-reading.png"));
    EXPECT_TRUE(shot.save(file));
    const QColor fill = studioFieldBackground();
    const QWidget& list = page(window).listColumn();
    const QRect column(list.mapTo(&window, QPoint()), list.size());
    // Counts sampled pixels in the list column that have exactly the selected row's fill colour,
    // which proves the row was painted and not merely selected in the state.
    int filled = 0;
    // Stepping by two in both directions samples one pixel in four, so more than 100 hits stand
    // for an area of roughly 400 pixels.
    for (int y = column.top(); y < column.bottom(); y += 2) {
        for (int x = column.left(); x < column.right(); x += 2) {
            // The picture is in device pixels while the column is in logical ones, so coordinates
            // are scaled. On a display with a ratio of 2, a 1200 wide window gives a 2400 wide
            // picture and x = 300 is read at 600.
            if (shot.pixel(x * shot.width() / window.width(), y * shot.height() / window.height()) == fill.rgb())
                ++filled;
        }
    }
    EXPECT_GT(filled, 100) << "the selected row's fill";
}

} // namespace
} // namespace cantomelle::test
