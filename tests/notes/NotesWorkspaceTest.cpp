/*
 * Drives a NotesWorkspace widget with simulated clicks and keys, and checks which of the list, the
 * note page, the capture widget and the empty detail is on view. A test usually saves notes, calls
 * show to build the workspace over the fixture's store, then opens notes by click or by id. Saves
 * made after show reach the views through the store alone, with no call on the workspace. Edits
 * that would be lost lead to a question box, which the tests settle by the role of the button
 * pressed.
 */
#include "notes/views/NotePage.h"
#include "notes/views/NoteInProgressRow.h"
#include "notes/views/NoteTextArea.h"
#include "notes/views/NotesListModel.h"
#include "notes/views/NotesSidebar.h"
#include "notes/views/NotesWorkspace.h"
#include "NotesViewFixture.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"
#include "ui/SegmentedPicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class NotesWorkspaceTest : public NotesViewTest {
protected:
    // Destroys the workspace, which was built on the fixture's store and clipboard.
    void dropViews() override { workspace.reset(); }

    // Waits for the store to finish and returns the store's own copy, not the local one. Taking
    // back() relies on a new note being last in the list.
    SavedNote save(const char* title)
    {
        SavedNote note;
        note.id = QUuid::createUuid();
        note.title = QString::fromUtf8(title);
        note.createdAt = clock.date();
        test::waitFor(store->saveNote(note));
        // A second passes after each save, so two notes of one test never share a creation time.
        clock.advance(Seconds(1));
        return store->data().notes.back();
    }
    // May be called again within a test: the new workspace is built first, then the assignment
    // destroys the former one, so references taken from an earlier call are dead afterwards.
    NotesWorkspace& show(int width)
    {
        capture = new QWidget;
        workspace = std::make_unique<NotesWorkspace>(*store, capture, &clipboard);
        workspace->resize(width, 600);
        workspace->show();
        return *workspace;
    }
    // The assertion returns from this helper only. When the note has no row, the failure is
    // recorded and the calling test still goes on.
    void click(const SavedNote& note) const
    {
        NotesSidebar& sidebar = workspace->sidebar();
        const std::optional<int> row = sidebar.model().rowOf(note.id);
        ASSERT_TRUE(row.has_value());
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect area = sidebar.list().visualRect(sidebar.model().index(*row));
        QTest::mouseClick(sidebar.list().viewport(), Qt::LeftButton, {}, area.center());
    }

    // Points at the capture widget of the latest show, for visibility checks.
    QWidget* capture = nullptr;
    std::unique_ptr<NotesWorkspace> workspace;
};

TEST_F(NotesWorkspaceTest, From760PixelsTheListIsAColumnBesideTheNote)
{
    const SavedNote plan = save("Plan");
    // The two widths straddle the limit: 760 gives two columns, one pixel less gives a single one.
    for (const auto& [width, wide] : { std::pair { 760, true }, std::pair { 759, false } }) {
        NotesWorkspace& shown = show(width);
        EXPECT_EQ(shown.wide(), wide) << width;
        EXPECT_EQ(shown.sidebar().isVisible(), true) << width;
        // The list has its fixed width only beside a note; in the narrow layout its width must
        // differ from that.
        EXPECT_EQ(shown.sidebar().width() == NotesWorkspace::sidebarWidth, wide) << width;
        shown.openNote(plan.id);
        ASSERT_NE(shown.page(), nullptr);
        EXPECT_EQ(shown.page()->backButton().isVisible(), !wide) << width;
        EXPECT_EQ(shown.sidebar().isVisible(), wide) << "narrow, the note fills the column";
    }
}

TEST_F(NotesWorkspaceTest, TheEmptyDetailSaysWhetherAnyNoteIsSaved)
{
    NotesWorkspace& shown = show(1000);
    // Reads the labels afresh on each call, so the same lambda serves before and after the save.
    const auto texts = [&] {
        QStringList found;
        for (QLabel* label : shown.emptyDetail().findChildren<QLabel*>())
            if (!label->text().isEmpty())
                found << label->text();
        return found;
    };
    EXPECT_EQ(texts(), (QStringList { QStringLiteral("No saved notes yet"),
                           QStringLiteral("Record, import or type a note. Saved notes appear on the left.") }));
    EXPECT_TRUE(shown.sidebar().emptyState().isVisible());
    save("Plan");
    EXPECT_EQ(texts(), (QStringList { QStringLiteral("Pick a note"),
                           QStringLiteral("Choose a note on the left, or record a new one above.") }));
    EXPECT_TRUE(capture->isVisible());
}

TEST_F(NotesWorkspaceTest, ADirtyPageIsNeverReplacedWithoutAsking)
{
    const SavedNote plan = save("Plan");
    const SavedNote retro = save("Retro");
    NotesWorkspace& shown = show(1000);
    click(plan);
    ASSERT_NE(shown.page(), nullptr);
    // The keys go in after the existing title, so "Plan" becomes "Plan B" and the page is dirty.
    QTest::keyClicks(&shown.page()->titleField(), QStringLiteral(" B"));
    EXPECT_TRUE(shown.selection().pageDirty());

    click(retro);
    // Declining keeps the page and the typed text, although another row was clicked.
    answer(shown.question(), QMessageBox::RejectRole);
    EXPECT_EQ(shown.page()->titleField().text(), QStringLiteral("Plan B"));

    shown.newNote();
    // Discarding lets the new, still unsaved note replace the page, and the dirty state goes with
    // the old one.
    answer(shown.question(), QMessageBox::DestructiveRole);
    ASSERT_NE(shown.page(), nullptr);
    EXPECT_FALSE(shown.page()->isExisting());
    EXPECT_FALSE(shown.selection().pageDirty());

    click(retro);
    EXPECT_EQ(shown.page()->workingCopy().id, retro.id) << "a clean page switches at once";
    EXPECT_EQ(shown.question(), nullptr);
}

// The first key makes the page dirty, a save of another note changes the library: neither may
// move the page, so every key goes on to the field being typed in.
TEST_F(NotesWorkspaceTest, TypingInASavedNoteKeepsTheFocusInTheField)
{
    const SavedNote plan = save("Plan");
    NotesWorkspace& shown = show(1000);
    // A control beside the page, as the window's sidebar toggle is: where the focus would go.
    auto* beside = new QPushButton(QStringLiteral("Toggle"), &shown);
    beside->show();
    shown.openNote(plan.id);
    ASSERT_NE(shown.page(), nullptr);
    // Focus inside the window counts for the application only while that window is active.
    QApplication::setActiveWindow(&shown);
    NoteTextArea& thoughts = shown.page()->thoughtsEditor();
    thoughts.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &thoughts);
    // Sends each key to whatever holds the focus at that moment, not to the editor by name. If the
    // focus moved, the remaining letters would land elsewhere and the text check would fail.
    const auto type = [](const QString& text) {
        for (const QChar key : text)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    };
    type(QStringLiteral("Buy"));
    EXPECT_TRUE(shown.selection().pageDirty());
    save("Retro");
    type(QStringLiteral(" milk"));
    EXPECT_EQ(thoughts.toPlainText(), QStringLiteral("Buy milk"));
    EXPECT_EQ(QApplication::focusWidget(), &thoughts);
}

TEST_F(NotesWorkspaceTest, ACaptureStartingClosesACleanPageAndLeavesADirtyOne)
{
    const SavedNote plan = save("Plan");
    NotesWorkspace& shown = show(1000);
    const NotesCapture recording { QStringLiteral("My voice"), NotesCapture::State::recording };

    shown.openNote(plan.id);
    shown.setInProgress(recording);
    EXPECT_EQ(shown.page(), nullptr);
    EXPECT_TRUE(capture->isVisible());
    EXPECT_EQ(shown.sidebar().recorderRow().objectName(), QStringLiteral("notes.in-progress"));
    EXPECT_TRUE(shown.sidebar().recorderRow().selected());

    // Only the state differs from the capture already set, recording to finishing, so the reopened
    // page stays.
    shown.openNote(plan.id);
    shown.setInProgress(NotesCapture { QStringLiteral("My voice"), NotesCapture::State::finishing });
    EXPECT_NE(shown.page(), nullptr) << "a change of state alone moves no one";
    // Ends the capture, so that the next recording counts as a new start, this time against a
    // dirty page.
    shown.setInProgress(std::nullopt);
    QTest::keyClicks(&shown.page()->titleField(), QStringLiteral("!"));
    shown.setInProgress(recording);
    EXPECT_NE(shown.page(), nullptr);
    EXPECT_EQ(shown.question(), nullptr);
}

TEST_F(NotesWorkspaceTest, NarrowDuringACaptureASwitchShowsTheCaptureOrTheList)
{
    save("Plan");
    save("Retro");
    NotesWorkspace& shown = show(600);
    shown.setInProgress(NotesCapture { QStringLiteral("My voice"), NotesCapture::State::recording });
    ASSERT_TRUE(shown.narrowSwitch()->isVisible());
    EXPECT_EQ(shown.narrowSwitch()->labels(), (QStringList { QStringLiteral("Recording"), QStringLiteral("All notes (2)") }));
    EXPECT_TRUE(capture->isVisible());
    EXPECT_FALSE(shown.sidebar().isVisible());

    // The second button is the "All notes (2)" side, in the order of the labels checked above.
    shown.narrowSwitch()->findChildren<QAbstractButton*>().at(1)->click();
    EXPECT_TRUE(shown.sidebar().isVisible());
    EXPECT_FALSE(capture->isVisible());
    shown.setInProgress(NotesCapture { QStringLiteral("Imported"), NotesCapture::State::reading });
    EXPECT_TRUE(capture->isVisible()) << "a new capture switches back to its side";
}

TEST_F(NotesWorkspaceTest, TheSearchFiltersTheListAndSaysWhenNothingMatches)
{
    save("Budget review");
    save("Café visit");
    NotesWorkspace& shown = show(1000);
    QTest::keyClicks(&shown.sidebar().searchField(), QStringLiteral("cafe"));
    EXPECT_EQ(shown.sidebar().model().noteCount(), 1);
    // These keys are added to the earlier ones: the search is now "cafezzz", while "cafe" alone
    // found "Café visit" despite the accent and the capital.
    QTest::keyClicks(&shown.sidebar().searchField(), QStringLiteral("zzz"));
    EXPECT_TRUE(shown.sidebar().emptyState().isVisible());
    EXPECT_TRUE(shown.sidebar().emptyState().findChild<QLabel*>() != nullptr);
    QStringList texts;
    for (QLabel* label : shown.sidebar().emptyState().findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No matching notes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Try another word or phrase.")));
}

} // namespace
} // namespace cantomelle::test
