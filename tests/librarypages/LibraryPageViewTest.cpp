/*
 * Shows the Dictionary and Snippets pages through LibraryPageTest and works them as a person
 * would, by typing, clicking buttons and answering the confirmation boxes. A test that needs
 * entries writes them before its first page() call, since that opens the store. Where a result may
 * come later the event loop is run first, and the checks then read the widgets or the file on
 * disk.
 */
#include "LibraryPageFixture.h"

#include "librarypages/LibraryEditorColumn.h"
#include "librarypages/LibraryEntryRow.h"
#include "librarypages/LibraryListColumn.h"
#include "personalize/views/CorrectionLearningControl.h"
#include "ui/LazyRowStack.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cantomelle::test {

namespace {

// Matches the whole label and returns null when no button has it; the callers click the result
// without checking.
QAbstractButton* buttonTitled(QMessageBox& box, const QString& title)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Only rows that the lazy stack has built are returned, and the tests count on list order. The
// pointers are good until the list rebuilds its rows, so they are fetched again after a change.
std::vector<LibraryEntryRow*> rowsOnScreen(PersonalizeLibraryPage& page)
{
    std::vector<LibraryEntryRow*> rows;
    for (QWidget* row : page.list().rows().builtRows())
        rows.push_back(qobject_cast<LibraryEntryRow*>(row));
    return rows;
}

} // namespace

TEST_F(LibraryPageTest, TheDictionaryPageShowsItsWordsAndControls)
{
    PersonalizeLibraryPage& dictionary = page(true);
    LibraryEditorColumn& editor = dictionary.editor();
    EXPECT_EQ(editor.firstField().placeholderText(), QStringLiteral("e.g. canto mell"));
    EXPECT_EQ(editor.firstField().accessibleName(), QStringLiteral("Spoken phrase"));
    EXPECT_EQ(editor.secondLine()->accessibleName(), QStringLiteral("Preferred spelling"));
    EXPECT_EQ(editor.primaryButton().text(), QStringLiteral("Add word"));
    EXPECT_FALSE(editor.primaryButton().isEnabled());
    EXPECT_TRUE(editor.cancelButton().isHidden());
    ASSERT_NE(editor.learningControl(), nullptr);
    EXPECT_EQ(editor.learningControl()->objectName(), QStringLiteral("correction-learning-control"));
    EXPECT_TRUE(editor.learningControl()->toggle().isChecked());
    EXPECT_TRUE(editor.nearMatchToggle()->isChecked());
    EXPECT_EQ(editor.nearMatchToggle()->objectName(), QStringLiteral("near-match-control"));
    EXPECT_EQ(dictionary.list().count().text(), QStringLiteral("0"));
    EXPECT_EQ(dictionary.list().emptyNote().text(), QStringLiteral("Add your first entry to make dictation yours."));
    EXPECT_EQ(dictionary.list().search().placeholderText(), QStringLiteral("Find a word"));
}

TEST_F(LibraryPageTest, TheSnippetsPageHasAnExpansionAndNoLearning)
{
    PersonalizeLibraryPage& snippets = page(false);
    LibraryEditorColumn& editor = snippets.editor();
    EXPECT_EQ(editor.firstField().accessibleName(), QStringLiteral("Trigger phrase"));
    ASSERT_NE(editor.expansion(), nullptr);
    EXPECT_EQ(editor.expansion()->accessibleName(), QStringLiteral("Expansion"));
    EXPECT_EQ(editor.primaryButton().text(), QStringLiteral("Add snippet"));
    EXPECT_EQ(editor.learningControl(), nullptr);
    EXPECT_EQ(snippets.list().search().placeholderText(), QStringLiteral("Find a snippet"));
}

TEST_F(LibraryPageTest, OneClickOfTheButtonSavesTheTypedWord)
{
    PersonalizeLibraryPage& dictionary = page(true);
    // Typing is what enables the button and brings out Cancel; both started the other way round,
    // as the first test shows.
    type(QStringLiteral("canto mell"), QStringLiteral("Cantomelle"));
    EXPECT_TRUE(dictionary.editor().primaryButton().isEnabled());
    EXPECT_FALSE(dictionary.editor().cancelButton().isHidden());
    dictionary.editor().primaryButton().click();
    runUntilIdle();
    // The word is read back from the file, so this covers the write to disk as well as what the
    // page shows.
    EXPECT_EQ(spokenForms(libraryOnDisk().words), QStringList { QStringLiteral("canto mell") });
    EXPECT_EQ(dictionary.editor().firstField().text(), QString());
    EXPECT_FALSE(dictionary.editor().savedBadge().isHidden());
    EXPECT_EQ(dictionary.list().count().text(), QStringLiteral("1"));
}

TEST_F(LibraryPageTest, RowsShowLearnedHintsWithoutMoveToTop)
{
    writeLibrary(
        { word(QStringLiteral("Alpha"), QStringLiteral("a")), word(QStringLiteral("Beta"), QStringLiteral("b")) });
    writeLearned({ WordEntry { QUuid::createUuid(), QStringLiteral("Kubectl"), QStringLiteral("Kubectl") } });
    const std::vector<LibraryEntryRow*> rows = rowsOnScreen(page(true));
    // Two entries from the library and one learned spelling, which comes last.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->secondLine(), QStringLiteral("a"));
    // The first row has the action but can't use it, being at the top already. A learned row has
    // no such action, so null and disabled mean different things.
    EXPECT_FALSE(rows[0]->moveToTopAction()->isEnabled());
    EXPECT_TRUE(rows[1]->moveToTopAction()->isEnabled());
    EXPECT_EQ(rows[1]->actionsButton().accessibleName(), QStringLiteral("Actions for Beta"));
    EXPECT_EQ(rows[2]->secondLine(), QStringLiteral("Learned speech hint"));
    EXPECT_EQ(rows[2]->moveToTopAction(), nullptr);
}

TEST_F(LibraryPageTest, TheDeleteConfirmationRemovesOrKeeps)
{
    writeLibrary(
        { word(QStringLiteral("Alpha"), QStringLiteral("a")), word(QStringLiteral("Beta"), QStringLiteral("b")) });
    PersonalizeLibraryPage& dictionary = page(true);
    rowsOnScreen(dictionary)[0]->deleteAction().trigger();
    // trigger() returns with the box still open, so the test can press its buttons; a box that ran
    // its own event loop would block here.
    ASSERT_NE(dictionary.confirmation(), nullptr);
    EXPECT_EQ(dictionary.confirmation()->text(), QStringLiteral("Delete this entry?"));
    EXPECT_EQ(dictionary.confirmation()->informativeText(),
        QStringLiteral("This removes the entry from this computer\u2019s library."));
    buttonTitled(*dictionary.confirmation(), QStringLiteral("Keep entry"))->click();
    EXPECT_FALSE(dictionary.library().deleting());
    runUntilIdle();

    // The row is fetched again because the list may have been rebuilt since the first question.
    rowsOnScreen(dictionary)[0]->deleteAction().trigger();
    buttonTitled(*dictionary.confirmation(), QStringLiteral("Delete"))->click();
    runUntilIdle();
    EXPECT_EQ(spokenForms(libraryOnDisk().words), QStringList { QStringLiteral("Beta") });
    EXPECT_EQ(dictionary.list().count().text(), QStringLiteral("1"));
}

TEST_F(LibraryPageTest, TheDiscardConfirmationLoadsTheRowAskedFor)
{
    writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    PersonalizeLibraryPage& dictionary = page(true);
    // A half-typed word is enough to make Edit ask first, even with the second field empty.
    type(QStringLiteral("half"), QString());
    rowsOnScreen(dictionary)[0]->editButton().click();
    ASSERT_NE(dictionary.confirmation(), nullptr);
    EXPECT_EQ(dictionary.confirmation()->text(), QStringLiteral("Discard this unfinished edit?"));
    buttonTitled(*dictionary.confirmation(), QStringLiteral("Discard changes"))->click();
    EXPECT_EQ(dictionary.editor().firstField().text(), QStringLiteral("Alpha"));
    EXPECT_EQ(dictionary.editor().secondLine()->text(), QStringLiteral("a"));
    EXPECT_EQ(dictionary.editor().primaryButton().text(), QStringLiteral("Save changes"));
}

TEST_F(LibraryPageTest, ASearchWithoutMatchesSaysSo)
{
    writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    PersonalizeLibraryPage& dictionary = page(true);
    // setText() alone has to start the filter: it emits textChanged but not textEdited.
    dictionary.list().search().setText(QStringLiteral("zzz"));
    EXPECT_EQ(dictionary.list().count().text(), QStringLiteral("0"));
    // An empty list has two notes: this one for a search, and the invitation to add a first entry
    // when the library itself is empty.
    EXPECT_EQ(dictionary.list().emptyNote().text(), QStringLiteral("No entries match your search."));
    EXPECT_FALSE(dictionary.list().emptyNote().isHidden());
    EXPECT_TRUE(rowsOnScreen(dictionary).empty());
}

TEST_F(LibraryPageTest, TheLearningErrorShowsUnderTheSwitch)
{
    PersonalizeLibraryPage& dictionary = page(true);
    EXPECT_TRUE(dictionary.editor().learningError()->isHidden());
    // This is the same store that page() gave to the page, and the page has to show the error at
    // once, with no turn of the event loop.
    store().setLearningError(
        QStringLiteral("Learned spellings couldn\u2019t be opened. Their file has not been changed."));
    EXPECT_FALSE(dictionary.editor().learningError()->isHidden());
    EXPECT_EQ(dictionary.editor().learningError()->text(), *store().learningError());
}

TEST_F(LibraryPageTest, TwoColumnsFrom900PixelsWide)
{
    PersonalizeLibraryPage& dictionary = page(true);
    dictionary.resize(900, 700);
    // 900 is the first width with two columns; 899 no longer has them.
    EXPECT_TRUE(dictionary.twoColumns());
    dictionary.resize(899, 700);
    EXPECT_FALSE(dictionary.twoColumns());
    // Both columns still sit under the same grandparent in the narrow layout, so neither was left
    // behind in another container.
    EXPECT_EQ(dictionary.editor().parentWidget()->parentWidget(), dictionary.list().parentWidget()->parentWidget());
}

TEST_F(LibraryPageTest, OnlyRowsOnScreenAreBuilt)
{
    std::vector<WordEntry> words;
    for (int index = 0; index < 500; ++index)
        words.push_back(word(QStringLiteral("word %1").arg(index), QStringLiteral("Word%1").arg(index)));
    writeLibrary(words);
    PersonalizeLibraryPage& dictionary = page(true);
    dictionary.resize(1100, 700);
    dictionary.show();
    runUntilIdle();
    // The count speaks for the library, not for the built rows: 500 entries, with fewer than 40
    // row widgets.
    EXPECT_EQ(dictionary.list().count().text(), QStringLiteral("500"));
    const std::size_t built = rowsOnScreen(dictionary).size();
    // Without this check an empty list would pass the limit below.
    EXPECT_GT(built, 0u);
    EXPECT_LT(built, 40u);
}

} // namespace cantomelle::test
