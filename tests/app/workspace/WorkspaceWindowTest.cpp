/*
 * Drives real workspace windows through the fixture and checks what a user would see: the page,
 * sidebar, status strip, error banner, history selection and setup prompt. A test opens a window
 * with openWindow, acts on it by key, mouse, link or setter, lets queued work finish with
 * runUntilIdle, and reads the result from window.state() or the widgets. Windows of one test share
 * the store, defaults, recorder and recording panel held by root, so a change made through one can
 * show in another. Delays run on the fixture's clock, so a test moves time forward with
 * clock.advance and then runs the event loop. Fakes and service hooks have to be set before the
 * window or relaunch that uses them.
 */
#include "WorkspaceFixture.h"

#include "app/workspace/DictateControl.h"
#include "app/workspace/ErrorBanner.h"
#include "app/workspace/HistoryPage.h"
#include "app/workspace/Sidebar.h"
#include "app/workspace/SidebarRow.h"
#include "app/workspace/SidebarToggle.h"
#include "app/workspace/StatusStrip.h"
#include "app/workspace/WorkspacePages.h"
#include "dictation/Recorder.h"
#include "input/shortcuts/HotKey.h"
#include "recordingpanel/RecordingPanel.h"
#include "notes/views/NoteEditorDialog.h"
#include "notes/views/NotePage.h"
#include "notes/views/NotesWorkspace.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "ui/KeyboardFocusFrame.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Adds helpers to the shared fixture. They are protected rather than private so that both the
// TEST_F bodies and the parameterised class further down, which derives from this one, can call
// them.
class WorkspaceWindowTest : public WorkspaceFixture {
protected:
    static QString headingTitle(const WorkspaceWindow& window)
    {
        // A page without a heading gives an empty title, so a wrong page fails the comparison in
        // the test instead of crashing it.
        const auto* heading = window.page()->findChild<StudioPageHeading*>();
        return heading ? heading->title() : QString();
    }

    // Control is the default modifier because most shortcuts here use it; a bare key such as
    // Escape has to pass Qt::NoModifier.
    static void press(WorkspaceWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Qt matches shortcuts against the active window. With two windows open, the one under
        // test must be made active first or the key could act on the other.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key(key), modifiers);
        runUntilIdle();
    }

    // Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    static void keepScreenshot(QWidget& window, const QString& name)
    {
        // The result of save is dropped, so a folder that does not exist costs the picture and not
        // the test.
        if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty())
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(WorkspaceWindowTest, ANewWindowStartsOnTheDictationPage)
{
    WorkspaceWindow& window = openWindow();
    const WorkspaceState& state = window.state();
    EXPECT_EQ(window.objectName(), QStringLiteral("cantomelle.workspace"));
    EXPECT_EQ(state.section, Section::dictation);
    EXPECT_EQ(state.selected, std::nullopt);
    EXPECT_TRUE(state.query.isEmpty());
    EXPECT_FALSE(state.historyVisible);
    EXPECT_EQ(state.settingsTab, QStringLiteral("Input"));
    EXPECT_NE(qobject_cast<HistoryPage*>(window.page()), nullptr) << "the history, under no heading";
    EXPECT_TRUE(window.statusStripShown());
    EXPECT_EQ(window.sidebar().accessibleName(), QStringLiteral("Navigation"));

    // Having no section still shows the dictation page, but without the status strip. The strip
    // therefore depends on the section in the state, not just on which page is on screen.
    window.setSection(std::nullopt);
    EXPECT_EQ(window.page()->objectName(), QStringLiteral("page-dictation"));
    EXPECT_FALSE(window.statusStripShown());
}

// Closing a window is what stores its size and page. The test reads the kept size before any
// window has closed (none), after one has closed, and after the stored values have been spoiled by
// hand.
TEST_F(WorkspaceWindowTest, TheSizeAndPageOfTheWindowClosedLastAreKeptForTheNextLaunch)
{
    UserDefaults& defaults = root->defaults();
    EXPECT_EQ(WorkspaceWindow::keptSize(defaults), std::nullopt);
    WorkspaceWindow& window = openWindow();
    window.setSection(Section::dictionary);
    resizeTo(window, 900, 600);
    window.close();
    runUntilIdle();
    // An ASSERT, since the checks below repeat 900 by 600 as the kept size and would mean little
    // if nothing had been stored.
    ASSERT_EQ(WorkspaceWindow::keptSize(defaults), QSize(900, 600));
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle" }, QSize(900, 600)), QSize(900, 600));
    // The compact flag beats the kept size: 900 by 600 is passed in, yet 680 by 460 comes out.
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle", "--review-compact" }, QSize(900, 600)), QSize(680, 460));
    EXPECT_EQ(openWindow().state().section, Section::dictionary);
    // A page asked for wins over the last one.
    EXPECT_EQ(openWindow(Section::notes).state().section, Section::notes);

    // A stored page that is none, and a size below the smallest window, give the defaults.
    defaults.setString(WorkspaceWindow::lastSectionKey, QStringLiteral("Elsewhere"));
    // Each side is held to its own minimum. The width 10 is raised to 680, while the height stays
    // at the 600 stored when the first window closed.
    defaults.setInteger(WorkspaceWindow::keptWidthKey, 10);
    EXPECT_EQ(WorkspaceWindow::keptSize(defaults), QSize(680, 600));
    EXPECT_EQ(openWindow().state().section, Section::dictation);
}

// The sidebar folds between 900 and 899: at 900 the column is 232 wide, at 899 it is 64. Both
// sides of the limit are checked, and the return to 900 shows that a fold caused by width undoes
// itself.
TEST_F(WorkspaceWindowTest, TheWidthFoldsTheSidebarAndSetsThePaddings)
{
    WorkspaceWindow& window = openWindow();
    EXPECT_EQ(window.sidebarColumn().width(), 232);
    EXPECT_EQ(window.sidebarColumn().layout()->contentsMargins(), QMargins(12, 0, 12, 12));
    EXPECT_EQ(window.sidebar().shownToggle()->text(), QStringLiteral("Hide the menu"));
    EXPECT_EQ(window.statusStrip().contentsMargins().left(), 28);

    resizeTo(window, 899);
    EXPECT_TRUE(window.sidebarFolded());
    EXPECT_EQ(window.sidebarColumn().width(), 64);
    EXPECT_EQ(window.sidebarColumn().layout()->contentsMargins(), QMargins(10, 0, 10, 12));
    // A fold forced by lack of width offers no toggle, as there is no room to unfold into. A fold
    // chosen by the user keeps one, which TwoWindowsShareTheFoldSetting checks.
    EXPECT_EQ(window.sidebar().shownToggle(), nullptr);
    // The viewport is what remains beside the column, less one pixel between them: 899 - 64 - 1 =
    // 834. The same sum applies wherever a test adds 232 + 1 to reach a given viewport with the
    // sidebar open.
    EXPECT_EQ(window.state().viewportWidth, 899 - 64 - 1);
    EXPECT_EQ(window.statusStrip().contentsMargins().left(), 28);
    for (SidebarRow* row : window.sidebar().rows())
        EXPECT_TRUE(row->folded());

    // The viewport is now 780 - 64 - 1 = 715, and the strip's padding drops from 28 to 20. It was
    // still 28 at 834, so folding alone does not change it.
    resizeTo(window, 780);
    EXPECT_EQ(window.statusStrip().contentsMargins().left(), 20);

    resizeTo(window, 900);
    EXPECT_FALSE(window.sidebarFolded());
    EXPECT_EQ(window.sidebarColumn().width(), 232);
}

TEST_F(WorkspaceWindowTest, NarrowingBelow1140WithTheHistoryOpenHidesTheOriginalForGood)
{
    WorkspaceWindow& window = openWindow();
    window.setHistoryVisible(true);
    window.setOriginalVisible(true);
    // The limit is on the viewport, not the window. A window of 1373 leaves 1140, where the
    // original stays; one of 1372 leaves 1139, where it goes.
    resizeTo(window, 232 + 1 + 1140);
    EXPECT_TRUE(window.state().originalVisible);
    resizeTo(window, 232 + 1 + 1139);
    EXPECT_FALSE(window.state().originalVisible);
    // Widening again must not bring the original back: narrowing clears the flag in the state and
    // does not merely hide the column for as long as space is short.
    resizeTo(window, 1600);
    EXPECT_FALSE(window.state().originalVisible);
}

TEST_F(WorkspaceWindowTest, ControlNumbersAndCommaSwitchPages)
{
    WorkspaceWindow& window = openWindow();
    // Control+1 comes last because a new window already starts on dictation; tried first, it would
    // pass without any switch. Control+3 is left out, as it opens a note as well as a page and is
    // checked separately below.
    const std::vector<std::pair<int, Section>> keys { { Qt::Key_2, Section::notes },
        { Qt::Key_4, Section::dictionary }, { Qt::Key_5, Section::snippets }, { Qt::Key_6, Section::style },
        { Qt::Key_7, Section::context }, { Qt::Key_8, Section::usage }, { Qt::Key_Comma, Section::settings },
        { Qt::Key_1, Section::dictation } };
    for (const auto& [key, section] : keys) {
        press(window, key);
        EXPECT_EQ(window.state().section, section) << rawValue(section).toStdString();
    }
    EXPECT_FALSE(window.state().scratchpadRequested);
    // Control+3 goes to Notes and asks for the scratchpad. The Notes page clears the request as it
    // acts on it, so the flag reads false again and the open editor dialog is the proof that the
    // request arrived.
    press(window, Qt::Key_3);
    runUntilIdle();
    EXPECT_EQ(window.state().section, Section::notes);
    EXPECT_FALSE(window.state().scratchpadRequested) << "the Notes page acts on the request";
    EXPECT_NE(window.findChild<NoteEditorDialog*>(QStringLiteral("notes.editor")), nullptr);
    EXPECT_EQ(headingTitle(window), QStringLiteral("Notes"));
}

TEST_F(WorkspaceWindowTest, RowsSwitchPagesAndShowWhichIsActive)
{
    WorkspaceWindow& window = openWindow();
    const std::vector<SidebarRow*>& rows = window.sidebar().rows();
    // The id has to be the object name of an existing row, because the iterator found is
    // dereferenced at once.
    auto row = [&](const QString& id) {
        return *std::find_if(rows.begin(), rows.end(), [&](SidebarRow* r) { return r->objectName() == id; });
    };
    QTest::mouseClick(row(QStringLiteral("navigate-usage")), Qt::LeftButton);
    runUntilIdle();
    EXPECT_EQ(window.state().section, Section::usage);
    EXPECT_TRUE(row(QStringLiteral("navigate-usage"))->active());
    EXPECT_FALSE(row(QStringLiteral("navigate-dictation"))->active());
    EXPECT_EQ(headingTitle(window), QStringLiteral("Usage"));
    EXPECT_FALSE(window.statusStripShown());

    // The scratchpad row is a way into Notes and has no page of its own, so the Notes row is the
    // one marked active afterwards.
    QTest::mouseClick(row(QStringLiteral("navigate-scratchpad")), Qt::LeftButton);
    runUntilIdle();
    EXPECT_TRUE(row(QStringLiteral("navigate-notes"))->active());
    EXPECT_FALSE(row(QStringLiteral("navigate-scratchpad"))->active());

    // A screen reader's only action on a row is its toggle.
    QAccessibleInterface* dictionary = QAccessible::queryAccessibleInterface(row(QStringLiteral("navigate-dictionary")));
    ASSERT_NE(dictionary, nullptr);
    ASSERT_NE(dictionary->actionInterface(), nullptr);
    // The action goes through the accessibility interface, with no click involved. It must both
    // switch the page and leave the checked state, which a screen reader announces, in step with
    // the active row.
    dictionary->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    runUntilIdle();
    EXPECT_EQ(window.state().section, Section::dictionary);
    EXPECT_TRUE(row(QStringLiteral("navigate-dictionary"))->active());
    EXPECT_TRUE(row(QStringLiteral("navigate-dictionary"))->isChecked());
    EXPECT_FALSE(row(QStringLiteral("navigate-notes"))->isChecked());
}

// The rows fill the sidebar's width, so a ring drawn past their sides would be cut off there.
TEST_F(WorkspaceWindowTest, ASidebarRowsKeyboardRingShowsOnEverySide)
{
    // Named so that it lives for the whole test. A temporary would be destroyed before any row
    // takes the focus, and no ring could be compared.
    const KeyboardFocusFrame frame;
    WorkspaceWindow& window = openWindow();
    QApplication::setActiveWindow(&window);
    const std::vector<SidebarRow*>& rows = window.sidebar().rows();
    SidebarRow* row = *std::find_if(
        rows.begin(), rows.end(), [](SidebarRow* r) { return r->objectName() == QStringLiteral("navigate-notes"); });
    // One width on each side of the fold, as the row has a different size and place in the narrow
    // column.
    for (const int width : { 1200, 850 }) {
        resizeTo(window, width);
        runUntilIdle();
        // Mapped to window coordinates because grab below takes its rectangles in those. The
        // mapping is repeated in each pass, since the resize moves the row.
        const QRect onWindow(row->mapTo(&window, QPoint()), row->size());
        // The ring's room on each side: just inside the row's edge to just past it.
        const int room = KeyboardFocusFrame::margin;
        const QPoint middle = onWindow.center();
        // Each strip straddles one edge, reaching room pixels to either side, and is 4 pixels long
        // around the middle. QRect's right() and bottom() name the last pixel inside, hence the +
        // 1: a row at left 12 with width 208 has right() 219, but its edge is at 220.
        const std::vector<QRect> sides { QRect(onWindow.left() - room, middle.y() - 2, 2 * room, 4),
            QRect(onWindow.right() + 1 - room, middle.y() - 2, 2 * room, 4),
            QRect(middle.x() - 2, onWindow.top() - room, 4, 2 * room),
            QRect(middle.x() - 2, onWindow.bottom() + 1 - room, 4, 2 * room) };
        // The pictures without focus are taken first and at this very width, so that the ring is
        // the difference the later comparison finds.
        std::vector<QImage> unfocused;
        for (const QRect& side : sides)
            unfocused.push_back(window.grab(side).toImage());
        // Tab is the reason Qt gives for focus moved by keyboard; a plain setFocus() would report
        // OtherFocusReason instead.
        row->setFocus(Qt::TabFocusReason);
        runUntilIdle();
        for (std::size_t i = 0; i < sides.size(); ++i)
            EXPECT_TRUE(window.grab(sides[i]).toImage() != unfocused[i]) << "side " << i << " at width " << width;
        keepScreenshot(window, QStringLiteral("sidebar-row-focus-%1").arg(width));
        // Without this the next width would start with the ring already drawn, and its before and
        // after pictures would be the same.
        row->clearFocus();
        runUntilIdle();
    }
}

// The fold is kept in the shared defaults and not in a window. A click in the first window folds
// both, and the shortcut pressed in the second unfolds both.
TEST_F(WorkspaceWindowTest, TwoWindowsShareTheFoldSetting)
{
    WorkspaceWindow& first = openWindow();
    WorkspaceWindow& second = openWindow();
    EXPECT_EQ(windows().windows().size(), 2u);
    QTest::mouseClick(first.sidebar().shownToggle(), Qt::LeftButton);
    runUntilIdle();
    // A value never stored reads as false here, that is, as not collapsed, so the check passes
    // only once the click has written it.
    EXPECT_TRUE(root->defaults().boolean(WorkspaceWindow::sidebarCollapsedKey).valueOr(false));
    for (WorkspaceWindow* window : { &first, &second }) {
        EXPECT_TRUE(window->sidebarFolded());
        EXPECT_EQ(window->sidebarColumn().width(), 64);
        ASSERT_NE(window->sidebar().shownToggle(), nullptr);
        EXPECT_EQ(window->sidebar().shownToggle()->text(), QStringLiteral("Show the menu"));
    }
    press(second, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(first.sidebarFolded());
    EXPECT_FALSE(second.sidebarFolded());
    EXPECT_EQ(first.sidebarColumn().width(), 232);
}

// Walks through the selection rules as the list changes. The list is given top first: a selection
// on the top entry follows whatever becomes the top, a selection further down stays on its entry,
// and a selection whose entry is gone falls back to the top.
TEST_F(WorkspaceWindowTest, ANewEntryAtTheTopMovesASelectionOnTheTop)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    setHistory({ a, b });
    WorkspaceWindow& window = openWindow();
    // Nothing was selected by hand; opening the window with a filled history picks the top entry.
    EXPECT_EQ(window.state().selected, a);

    setHistory({ c, a, b });
    EXPECT_EQ(window.state().selected, c);

    window.setSelected(b);
    // b moves from third place to fourth but stays selected, because it was not on top when the
    // new entry came in.
    setHistory({ QUuid::createUuid(), c, a, b });
    EXPECT_EQ(window.state().selected, b);

    // b is no longer in the list, so the selection goes to the first entry left, c. With an empty
    // list in the next step there is nothing to fall back on and it becomes none.
    setHistory({ c, a });
    EXPECT_EQ(window.state().selected, c);
    setHistory({});
    EXPECT_EQ(window.state().selected, std::nullopt);
}

// The limit is a viewport of 960, which a window of 1193 gives with the sidebar open. At 960
// choosing an entry leaves the history column open; at 959 it closes it.
TEST_F(WorkspaceWindowTest, ANarrowSelectionChangeClosesTheHistoryColumn)
{
    const std::vector<QUuid> ids = setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    WorkspaceWindow& window = openWindow();
    resizeTo(window, 232 + 1 + 960);
    window.setHistoryVisible(true);
    window.setSelected(ids[1]);
    EXPECT_TRUE(window.state().historyVisible);
    resizeTo(window, 232 + 1 + 959);
    // Goes back to the other entry so that this is a real change of selection; naming ids[1] again
    // would change nothing.
    window.setSelected(ids[0]);
    EXPECT_FALSE(window.state().historyVisible);
}

// All three layers are opened first, then each press must remove exactly one: the original, then
// the history, then reading. The checks on the layers still open catch a press that closes too
// much.
TEST_F(WorkspaceWindowTest, EscapeClosesOneLayerAtATime)
{
    WorkspaceWindow& window = openWindow();
    window.setReading(true);
    window.setHistoryVisible(true);
    window.setOriginalVisible(true);
    press(window, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(window.state().originalVisible);
    EXPECT_TRUE(window.state().historyVisible);
    press(window, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(window.state().historyVisible);
    EXPECT_TRUE(window.state().reading);
    press(window, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(window.state().reading);
}

TEST_F(WorkspaceWindowTest, DraftsSurviveSectionSwitches)
{
    WorkspaceWindow& window = openWindow(Section::dictionary);
    // The draft belongs to the window and is edited in place through the reference, so no field of
    // the page has to be typed into.
    window.dictionaryDraft().rule().first = QStringLiteral("cantomelle");
    QWidget* dictionaryPage = window.page();
    window.setSection(Section::snippets);
    window.snippetDraft().rule().second = QStringLiteral("Kind regards");
    window.setSection(Section::dictionary);
    // The page is a new object after the round trip. This shows that the draft outlives its page
    // and is not merely kept by a page left in memory.
    EXPECT_NE(window.page(), dictionaryPage);
    EXPECT_EQ(window.dictionaryDraft().rule().first, QStringLiteral("cantomelle"));
    EXPECT_TRUE(window.dictionaryDraft().rule().hasContent());
    EXPECT_EQ(window.snippetDraft().rule().second, QStringLiteral("Kind regards"));
}

// An open note's unsaved edits (a title typed, a speaker renamed) are there on return from
// another section, still unsaved.
TEST_F(WorkspaceWindowTest, AnOpenNotesUnsavedEditsSurviveASectionSwitch)
{
    SavedNote plan;
    plan.id = QUuid::createUuid();
    plan.title = QStringLiteral("Plan");
    plan.createdAt = plan.updatedAt = clock.date();
    // Saving is asynchronous. The note has to be in the store before the window opens, or openNote
    // would have nothing to find.
    test::waitFor(root->store().saveNote(plan));
    WorkspaceWindow& window = openWindow(Section::notes);
    auto* notes = window.page()->findChild<NotesWorkspace*>();
    ASSERT_TRUE(notes);
    notes->openNote(plan.id);
    ASSERT_TRUE(notes->page());
    // The text is typed at the end of the title, so "Plan" becomes "Plan B" and the page counts as
    // changed. Nothing saves it before the section switch.
    QTest::keyClicks(&notes->page()->titleField(), QStringLiteral(" B"));
    ASSERT_TRUE(notes->selection().pageDirty());

    window.setSection(Section::dictionary);
    runUntilIdle();
    window.setSection(Section::notes);
    runUntilIdle();
    // Looked up again because switching sections replaces the page, and the earlier pointer
    // belongs to the old one.
    notes = window.page()->findChild<NotesWorkspace*>();
    ASSERT_TRUE(notes && notes->page());
    EXPECT_EQ(notes->page()->titleField().text(), QStringLiteral("Plan B"));
    EXPECT_TRUE(notes->selection().pageDirty());
}

TEST_F(WorkspaceWindowTest, TheErrorBannerShowsTheStoresErrorUntilDismissed)
{
    WorkspaceWindow& window = openWindow();
    EXPECT_TRUE(window.errorBanner().isHidden());
    // No event loop runs between setting the error and the checks, so the banner has to follow the
    // store at once.
    root->store().setError(QStringLiteral("The library could not be saved."));
    EXPECT_FALSE(window.errorBanner().isHidden());
    EXPECT_EQ(window.errorBanner().text(), QStringLiteral("The library could not be saved."));
    auto* dismiss = window.errorBanner().findChild<QPushButton*>(QStringLiteral("dismiss-error"));
    ASSERT_NE(dismiss, nullptr);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    // Dismissing clears the error in the store itself and does not just hide this banner.
    EXPECT_EQ(root->store().error(), std::nullopt);
    EXPECT_TRUE(window.errorBanner().isHidden());
}

TEST_F(WorkspaceWindowTest, DictatesAndCancelsFromTheWindow)
{
    // Starts on Usage because the status strip is hidden there. When it appears below, the
    // dictation must be the cause and not the page.
    WorkspaceWindow& window = openWindow(Section::usage);
    DictateControl& control = window.sidebar().dictateControl();
    EXPECT_EQ(control.cardButton().text(), QStringLiteral("Dictate"));
    EXPECT_EQ(control.cardButton().toolTip(), QStringLiteral("Ctrl+Alt+D to dictate"));
    EXPECT_FALSE(window.statusStripShown());

    QTest::mouseClick(&control.cardButton(), Qt::LeftButton);
    runUntilIdle();
    Recorder& recorder = root->recorder();
    // Either state will do, as the recorder may still be getting ready when the loop goes idle. It
    // is an ASSERT because there is nothing to cancel otherwise.
    ASSERT_TRUE(recorder.recording() || recorder.busy());
    EXPECT_TRUE(window.statusStripShown());
    EXPECT_TRUE(window.statusStrip().statusLineShown());
    EXPECT_FALSE(window.statusStrip().microphoneShown());

    auto* cancel = window.statusStrip().findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    runUntilIdle();
    EXPECT_EQ(recorder.state(), QStringLiteral("Cancelled"));
    // The strip stays after the cancel, even on Usage, so that the outcome can still be read.
    EXPECT_TRUE(window.statusStripShown());
    EXPECT_TRUE(window.statusStrip().statusLineShown());
    EXPECT_EQ(window.statusStrip().stateText(), QStringLiteral("Cancelled"));
    EXPECT_EQ(control.stateText(), QStringLiteral("Cancelled"));
}

TEST_F(WorkspaceWindowTest, TheHintFollowsTheDoubleTapSetting)
{
    WorkspaceWindow& window = openWindow();
    // Changed while the window is open and checked without running the loop: the tooltip has to
    // follow the setting directly, not at the next launch.
    root->defaults().setString(QStringLiteral("macDoubleTapKey"), QStringLiteral("control"));
    EXPECT_EQ(window.sidebar().dictateControl().cardButton().toolTip(), QStringLiteral("Double-tap Control to dictate"));
    // At 850 the sidebar is folded and a second, smaller button stands in for the card. It needs
    // the same hint, and its accessible name must still say what it does.
    resizeTo(window, 850);
    EXPECT_EQ(window.sidebar().dictateControl().foldedButton().toolTip(),
        QStringLiteral("Double-tap Control to dictate"));
    EXPECT_EQ(window.sidebar().dictateControl().foldedButton().accessibleName(), QStringLiteral("Dictate"));
    EXPECT_EQ(window.sidebar().dictateControl().foldedButton().symbol(), QStringLiteral("mic.fill"));
}

// The hint says how a dictation starts in each kind of session: the program's own shortcut
// where it is registered, the desktop's where only the desktop hears the keys.
struct ShortcutSessionCase {
    // Ends up in both the test's name and the screenshot's file name, so it may hold only letters,
    // digits and underscores, as GoogleTest requires, and must differ between cases.
    const char* name;
    ShortcutOwner owner;
    HotKeyRoad road;
    // When true, the fake hot keys give a reason why the shortcut cannot be registered.
    bool refused;
    // UTF-8, since some hints contain a curly apostrophe; the test decodes it with fromUtf8.
    const char* hint;
};

// Takes the parameter through WithParamInterface because the base is already a GoogleTest fixture;
// TestWithParam would bring in a second testing::Test.
class ShortcutSessionHintTest : public WorkspaceWindowTest, public testing::WithParamInterface<ShortcutSessionCase> { };

TEST_P(ShortcutSessionHintTest, TheHintSaysWhatStartsADictationInThisSession)
{
    // The session is described on the fakes before relaunchOver, so that the relaunched program
    // meets it from the start.
    fake.shortcutOwner = GetParam().owner;
    fake.hotKeys.givenRoad = GetParam().road;
    if (GetParam().refused)
        fake.hotKeys.givenReason = QStringLiteral("No shortcut of its own here.");
    relaunchOver({});
    // As the program does at launch.
    root->hotKey().applyShortcut();
    WorkspaceWindow& window = openWindow();
    runUntilIdle();
    const QString hint = QString::fromUtf8(GetParam().hint);
    auto* card = window.sidebar().dictateControl().findChild<LineLimitedLabel*>(QStringLiteral("dictate-hint"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), hint);
    EXPECT_EQ(window.sidebar().dictateControl().cardButton().toolTip(), hint);
    keepScreenshot(window, QStringLiteral("workspace-hint-%1").arg(GetParam().name));

    // Folding takes the card and its hint away, so the status strip must now show the same text,
    // as must the folded button's tooltip.
    resizeTo(window, 850);
    auto* line = window.statusStrip().findChild<QLabel*>(QStringLiteral("status-hint"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), hint);
    EXPECT_EQ(window.sidebar().dictateControl().foldedButton().toolTip(), hint);
    keepScreenshot(window, QStringLiteral("workspace-hint-folded-%1").arg(GetParam().name));
}

// The owner decides the wording of a refusal, not the road: x11Refused and swayDesktopGuided are
// both refused on keyGrab, yet one says the shortcut is unavailable and the other points to the
// desktop's own.
INSTANTIATE_TEST_SUITE_P(Sessions, ShortcutSessionHintTest,
    testing::Values(ShortcutSessionCase { "x11Registered", ShortcutOwner::application, HotKeyRoad::keyGrab, false,
                        "Ctrl+Alt+D to dictate" },
        ShortcutSessionCase { "x11Refused", ShortcutOwner::application, HotKeyRoad::keyGrab, true,
            "Shortcut unavailable. Click Dictate to start." },
        ShortcutSessionCase {
            "kdeRegistered", ShortcutOwner::kde, HotKeyRoad::desktopService, false, "Ctrl+Alt+D to dictate" },
        ShortcutSessionCase { "gnomeDesktopGuided", ShortcutOwner::gnome, HotKeyRoad::portal, true,
            "The desktop’s own shortcut starts dictation here: the one you set up in its keyboard settings to run "
            "cantomelle --toggle-dictation." },
        ShortcutSessionCase { "swayDesktopGuided", ShortcutOwner::sway, HotKeyRoad::keyGrab, true,
            "The desktop’s own shortcut starts dictation here: the one you set up in its keyboard settings to run "
            "cantomelle --toggle-dictation." }),
    [](const testing::TestParamInfo<ShortcutSessionCase>& info) { return std::string(info.param.name); });

TEST_F(WorkspaceWindowTest, TheSetupPromptComesOnceAfterSixTenthsOfASecond)
{
    int prompts = 0;
    // The hooks are replaced before the window opens, as opening it is what leads to the setup
    // page and starts the delay.
    services->permissionsAllGranted = [] { return std::optional(false); };
    services->presentSetup = [&prompts] { ++prompts; };
    WorkspaceWindow& window = openWindow();
    EXPECT_EQ(window.state().section, Section::setup);
    // Stops just short of the limit, at 0.59 seconds with no prompt; the next 0.01 reaches 0.60
    // and brings it.
    clock.advance(Seconds(0.59));
    runUntilIdle();
    EXPECT_EQ(prompts, 0);
    clock.advance(Seconds(0.01));
    runUntilIdle();
    EXPECT_EQ(prompts, 1);

    window.close();
    runUntilIdle();
    // A second window in the same run must not prompt again, although permissions are still
    // missing and a full second passes.
    openWindow();
    clock.advance(Seconds(1));
    runUntilIdle();
    EXPECT_EQ(prompts, 1);
}

TEST_F(WorkspaceWindowTest, ALinkWithinSixTenthsOfASecondCancelsTheSetupPrompt)
{
    int prompts = 0;
    int closed = 0;
    services->permissionsAllGranted = [] { return std::optional(false); };
    services->presentSetup = [&prompts] { ++prompts; };
    services->closeSetup = [&closed] { ++closed; };
    services->openRecording = [](const QUrl& url) { return url.host() == QLatin1String("import"); };
    WorkspaceWindow& window = openWindow();
    // The link arrives at 0.3 seconds, inside the delay. The clock then runs on to 1.3, well past
    // the moment the prompt was due, to show that it was cancelled and not just late.
    clock.advance(Seconds(0.3));
    windows().openUrl(QUrl(QStringLiteral("cantomelle://import?item=1")));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window.state().section, Section::notes);
    clock.advance(Seconds(1));
    runUntilIdle();
    EXPECT_EQ(prompts, 0);
}

TEST_F(WorkspaceWindowTest, AnAccountLinkOpensTheAccountPageAndOthersOnlyCloseTheSetup)
{
    int closed = 0;
    services->closeSetup = [&closed] { ++closed; };
    services->handleAccountCallback = [](const QUrl& url) { return url.host() == QLatin1String("auth"); };
    WorkspaceWindow& window = openWindow();
    // Neither handler claims this link, so the page stays as it was, but the setup is still
    // closed. That is the first of the two closings counted below.
    windows().openUrl(QUrl(QStringLiteral("cantomelle://elsewhere")));
    EXPECT_EQ(window.state().section, Section::dictation);
    windows().openUrl(QUrl(QStringLiteral("cantomelle://auth/callback")));
    EXPECT_EQ(window.state().section, Section::account);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(windows().openedByURL());
}

TEST_F(WorkspaceWindowTest, ARecordingLinkSoonAfterLaunchClosesDuplicateWindows)
{
    services->openRecording = [](const QUrl&) { return true; };
    WorkspaceWindow& first = openWindow();
    WorkspaceWindow& second = openWindow();
    // Makes the first window the active one, so that it is the one that takes the link and is
    // kept.
    QApplication::setActiveWindow(&first);
    windows().openUrl(QUrl(QStringLiteral("cantomelle://import?item=2")));
    // The duplicate is not closed at once but after a delay on the clock, so it is still visible
    // here. Once the clock has moved, second may no longer exist and is not touched again.
    EXPECT_TRUE(second.isVisible());
    clock.advance(Seconds(0.5));
    runUntilIdle();
    EXPECT_EQ(windows().windows().size(), 1u);
    EXPECT_EQ(first.state().section, Section::notes);
}

TEST_F(WorkspaceWindowTest, ALauncherRequestIsAppliedInExactlyOneWindow)
{
    WorkspaceWindow& first = openWindow();
    WorkspaceWindow& second = openWindow();
    RecordingPanel& panel = root->recordingPanel();
    panel.performEdgeAction(EdgeAction::scratchpad);
    runUntilIdle();
    EXPECT_EQ(panel.navigationRequest(), std::nullopt);
    // Adding the two flags catches both failures at once: 0 means that the request was lost, 2
    // that both windows acted on it. Which window takes it is left open, so the checks below work
    // out taker and other from the flags.
    const int applied = int(first.state().edgeNavigationHandled) + int(second.state().edgeNavigationHandled);
    EXPECT_EQ(applied, 1);
    WorkspaceWindow& taker = first.state().edgeNavigationHandled ? first : second;
    EXPECT_EQ(taker.state().section, Section::notes);
    EXPECT_FALSE(taker.state().scratchpadRequested) << "the Notes page acts on the request";
    EXPECT_NE(taker.findChild<NoteEditorDialog*>(QStringLiteral("notes.editor")), nullptr);
    WorkspaceWindow& other = &taker == &first ? second : first;
    EXPECT_EQ(other.findChild<NoteEditorDialog*>(QStringLiteral("notes.editor")), nullptr);
}

TEST_F(WorkspaceWindowTest, TheSettingsPageShowsTheGroupsTheRootAdds)
{
    WorkspacePages& pages = root->workspacePages();
    // A tab that does not exist is refused with false, so a mistyped name shows up when the group
    // is added.
    EXPECT_FALSE(pages.addSettingsGroup(QStringLiteral("Elsewhere"), [](WorkspaceWindow&) { return nullptr; }));
    ASSERT_TRUE(pages.addSettingsGroup(WorkspacePages::recordingTab, [](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(QStringLiteral("Added"), QStringLiteral("Appended after the cards."));
        group->addRow(new QLabel(QStringLiteral("Placement")));
        return group;
    }));
    WorkspaceWindow& window = openWindow(Section::settings);
    EXPECT_EQ(headingTitle(window), QStringLiteral("Make it second nature"));
    const auto inputGroups = window.page()->findChildren<StudioSettingsGroup*>();
    // Settings opens on the Input tab, where a group added for the recording tab must not appear.
    EXPECT_TRUE(std::none_of(inputGroups.begin(), inputGroups.end(),
        [](const StudioSettingsGroup* group) { return group->title() == QStringLiteral("Added"); }));

    window.setSettingsTab(WorkspacePages::recordingTab);
    // Leaving Settings and coming back builds the page anew, so the heading and groups checked
    // next come from a page made for the chosen tab.
    window.setSection(Section::usage);
    window.setSection(Section::settings);
    EXPECT_EQ(headingTitle(window), QStringLiteral("Stay in the flow"));
    const auto groups = window.page()->findChildren<StudioSettingsGroup*>();
    ASSERT_FALSE(groups.empty());
    // findChildren lists children in the order they were added, so the last group is the one that
    // was appended after the page's own.
    EXPECT_EQ(groups.back()->title(), QStringLiteral("Added"));
}

} // namespace
} // namespace cantomelle::test
