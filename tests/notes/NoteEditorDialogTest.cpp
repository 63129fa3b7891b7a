/*
 * Drives the scratchpad sheet through a real NotesWorkspace and the fixture's library store. A
 * test first writes the stored text if it needs some, then opens the sheet, types and clicks as a
 * user would, and reads the result from the store and the sheet. Saving and closing finish in the
 * event loop, so runUntilIdle() has to come between a click and the checks that depend on it. The
 * tests cover blank and changed text, a library still being read, failed writes, the question
 * before losing edits, and the sidebar entry.
 */
#include "notes/views/NoteEditorDialog.h"
#include "notes/views/NoteShareButton.h"
#include "notes/views/NoteTextArea.h"
#include "notes/views/NotesSidebar.h"
#include "notes/views/NotesWorkspace.h"
#include "NotesViewFixture.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// The workspace owns the views under test, and a sheet reference from openEditor() is good only
// while that sheet is open.
class ScratchpadEditorTest : public NotesViewTest {
protected:
    void dropViews() override { workspace.reset(); }
    // Builds a fresh workspace on each call and drops the one before, so text has to be in the
    // store before the call to show up in the sheet.
    NoteEditorDialog& openEditor()
    {
        workspace = std::make_unique<NotesWorkspace>(*store, new QWidget, &clipboard);
        workspace->resize(1000, 600);
        workspace->show();
        workspace->openScratchpad();
        EXPECT_NE(workspace->scratchpadEditor(), nullptr);
        return *workspace->scratchpadEditor();
    }
    // Waits for the write to finish, so that a workspace made next finds the text in the store.
    void writeScratchpad(const QString& text) { test::waitFor(store->saveScratchpad(text)); }

    std::unique_ptr<NotesWorkspace> workspace;
};

TEST_F(ScratchpadEditorTest, AnEmptyScratchpadCanBeSavedBlankAndHasNoTitleField)
{
    NoteEditorDialog& editor = openEditor();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Scratchpad"));
    EXPECT_EQ(editor.titleField(), nullptr);
    EXPECT_EQ(editor.saveState(), QStringLiteral("Save when you’re ready"));
    EXPECT_TRUE(editor.saveButton().isEnabled());
    EXPECT_TRUE(editor.shareButton().isEnabled()) << "the scratch value's title is not blank";
    // Asking again must not put a second sheet, with its own working copy, over the same text.
    workspace->openScratchpad();
    EXPECT_EQ(workspace->scratchpadEditor(), &editor) << "a second ask only finds the one open";
}

TEST_F(ScratchpadEditorTest, SavingWritesOnlyTheBodyAndCloses)
{
    writeScratchpad(QStringLiteral("milk"));
    NoteEditorDialog& editor = openEditor();
    EXPECT_EQ(editor.saveState(), QStringLiteral("Saved on this device"));
    // The stored text is unchanged, so there is nothing to save; the blank scratchpad above
    // differs in that it can be saved as it is.
    EXPECT_FALSE(editor.saveButton().isEnabled());
    // The typed text lands after the stored "milk", which is why the saved result reads "milk,
    // eggs".
    QTest::keyClicks(&editor.body(), QStringLiteral(", eggs"));
    EXPECT_EQ(editor.saveState(), QStringLiteral("Unsaved changes"));
    editor.saveButton().click();
    runUntilIdle();
    EXPECT_EQ(store->data().scratchpad, QStringLiteral("milk, eggs"));
    // The scratchpad is kept apart from the notes, so saving it must not add one.
    EXPECT_TRUE(store->data().notes.empty());
    EXPECT_EQ(workspace->scratchpadEditor(), nullptr);
}

TEST_F(ScratchpadEditorTest, AskedWhileTheLibraryIsReadItOpensWithTheStoredTextOnceRead)
{
    writeScratchpad(QStringLiteral("milk"));
    // A second store on the same library file, used before its reading is done. The fixture's own
    // store has already loaded and could not show this state.
    auto launching = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, *defaults);
    ASSERT_FALSE(launching->loaded());
    workspace = std::make_unique<NotesWorkspace>(*launching, new QWidget, &clipboard);
    workspace->show();
    workspace->openScratchpad();
    EXPECT_EQ(workspace->scratchpadEditor(), nullptr) << "an empty sheet saved now would replace the stored text";

    test::waitFor(launching->whenLoaded());
    // The sheet that was asked for earlier opens by itself from the event loop; openScratchpad()
    // is not called again.
    runUntilIdle();
    ASSERT_NE(workspace->scratchpadEditor(), nullptr);
    EXPECT_EQ(workspace->scratchpadEditor()->body().toPlainText(), QStringLiteral("milk"));
    // The workspace refers to the local store, but as a fixture member it would outlive it. It
    // therefore goes first, and the store then finishes its writes before it is destroyed at the
    // end of the test.
    workspace.reset();
    test::waitFor(launching->writesFinished());
}

TEST_F(ScratchpadEditorTest, AFailedSaveKeepsTheSheetAndTheText)
{
    writeScratchpad(QStringLiteral("milk"));
    NoteEditorDialog& editor = openEditor();
    QTest::keyClicks(&editor.body(), QStringLiteral("!"));
    {
        // The folder is read-only for this block alone. The event loop must run inside it, or the
        // write could happen after the folder is writable again.
        ReadOnlyFolder readOnly(libraryFolder());
        editor.saveButton().click();
        runUntilIdle();
    }
    ASSERT_NE(workspace->scratchpadEditor(), nullptr);
    EXPECT_EQ(editor.error(), NoteEditorDialog::saveFailure);
    // The sheet keeps the edited "milk!" while the store still holds "milk", so a failed write
    // changes neither side.
    EXPECT_EQ(editor.workingCopy().body, QStringLiteral("milk!"));
    EXPECT_EQ(store->data().scratchpad, QStringLiteral("milk"));
    editor.saveButton().click();
    runUntilIdle();
    EXPECT_EQ(workspace->scratchpadEditor(), nullptr) << "a retry that works closes the sheet";
}

TEST_F(ScratchpadEditorTest, ATextFileThatCannotBeWrittenIsSaidSo)
{
    writeScratchpad(QStringLiteral("milk"));
    NoteEditorDialog& editor = openEditor();
    const TemporaryFolder documents;
    // A plain file now stands where the path below needs a folder, so "file/Scratchpad.txt" cannot
    // be created.
    QFile inTheWay(documents.file(QStringLiteral("file")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    saveAsText(editor.shareButton(), documents.file(QStringLiteral("file/Scratchpad.txt")));
    EXPECT_EQ(editor.error(), NoteShareButton::saveFailure);
}

TEST_F(ScratchpadEditorTest, ADirtySheetRefusesToCloseWithoutAsking)
{
    NoteEditorDialog& editor = openEditor();
    QTest::keyClicks(&editor.body(), QStringLiteral("x"));
    // Closing with unsaved text puts up the question and leaves the sheet visible until it is
    // answered.
    editor.reject();
    EXPECT_TRUE(editor.isVisible());
    answer(editor.question(), QMessageBox::RejectRole);
    EXPECT_EQ(editor.workingCopy().body, QStringLiteral("x"));
    // Removing the one typed letter brings the text back to the stored blank, and the sheet counts
    // as clean without a save.
    QTest::keyClick(&editor.body(), Qt::Key_Backspace);
    editor.cancelButton().click();
    runUntilIdle();
    EXPECT_EQ(workspace->scratchpadEditor(), nullptr) << "clean again, Cancel closes at once";

    NoteEditorDialog& again = openEditor();
    QTest::keyClicks(&again.body(), QStringLiteral("y"));
    again.cancelButton().click();
    // The destructive answer closes the sheet and drops the "y", so the store still has no text.
    answer(again.question(), QMessageBox::DestructiveRole);
    runUntilIdle();
    EXPECT_EQ(workspace->scratchpadEditor(), nullptr);
    EXPECT_EQ(store->data().scratchpad, QString());
}

TEST_F(ScratchpadEditorTest, TheEarlierScratchpadIsListedWhileItHoldsTextThatMatches)
{
    writeScratchpad(QStringLiteral("Water the plants"));
    workspace = std::make_unique<NotesWorkspace>(*store, new QWidget, &clipboard);
    workspace->show();
    NotesSidebar& sidebar = workspace->sidebar();
    EXPECT_TRUE(sidebar.scratchpadSection().isVisible());
    QTest::keyClicks(&sidebar.searchField(), QStringLiteral("PLANTS"));
    EXPECT_TRUE(sidebar.scratchpadSection().isVisible());
    // The letter is added to the search already typed, giving "PLANTSx", which the text does not
    // contain. The search before it matched "plants" in spite of its capitals.
    QTest::keyClicks(&sidebar.searchField(), QStringLiteral("x"));
    EXPECT_FALSE(sidebar.scratchpadSection().isVisible());
    sidebar.searchField().clear();
    sidebar.scratchpadSection().findChild<QPushButton*>(QStringLiteral("notes.scratchpad"))->click();
    ASSERT_NE(workspace->scratchpadEditor(), nullptr);
    EXPECT_EQ(workspace->scratchpadEditor()->workingCopy().title, QStringLiteral("Scratchpad"));
    EXPECT_EQ(workspace->scratchpadEditor()->workingCopy().body, QStringLiteral("Water the plants"));
}

} // namespace
} // namespace cantomelle::test
