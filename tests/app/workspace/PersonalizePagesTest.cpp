/*
 * Tests the dictionary, snippets and style sections of a workspace window, above all what survives
 * when the window moves from one to another. Dictionary and snippets use the same page type and
 * differ in the library behind it. The tests type into the editor as a person would, switch
 * sections, and fetch the page from the window again before checking drafts, running edits or
 * saved words. Switches and saves take effect through the event loop, so an idle run stands
 * between an action and its check.
 */
#include "WorkspaceFixture.h"

#include "librarypages/LibraryEditorColumn.h"
#include "librarypages/PersonalizeLibraryPage.h"
#include "personalize/views/StyleChoiceButton.h"
#include "personalize/views/StyleChoiceGrid.h"
#include "personalize/views/StyleSettingsPage.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/HeldLibraryWrites.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class PersonalizePagesTest : public WorkspaceFixture {
protected:
    // Gives null when the window is showing a page of another type.
    static PersonalizeLibraryPage* libraryPage(WorkspaceWindow& window)
    {
        return qobject_cast<PersonalizeLibraryPage*>(window.page());
    }

    static void typeFirst(PersonalizeLibraryPage& page, const QString& text)
    {
        page.editor().firstField().setText(text);
        // QLineEdit::setText does not send textEdited, the signal that reports a person's typing.
        // It is sent by hand here so the page treats the text as a draft.
        Q_EMIT page.editor().firstField().textEdited(text);
    }

    // Types both forms and presses "Add word".
    static void addWord(PersonalizeLibraryPage& page, const QString& spoken, const QString& written)
    {
        typeFirst(page, spoken);
        page.editor().secondLine()->setText(written);
        Q_EMIT page.editor().secondLine()->textEdited(written);
        // A press on a disabled button does nothing, so both fields have to be filled before this
        // line.
        page.editor().primaryButton().click();
    }

    // Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    static void keepScreenshot(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(PersonalizePagesTest, TheDictionaryAndSnippetsSectionsShowTheirPages)
{
    WorkspaceWindow& window = openWindow(Section::dictionary);
    PersonalizeLibraryPage* dictionary = libraryPage(window);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_TRUE(dictionary->library().isWord());
    window.setSection(Section::snippets);
    runUntilIdle();
    ASSERT_NE(libraryPage(window), nullptr);
    // Both sections give the same page type, so a successful cast does not tell them apart; the
    // library's kind does.
    EXPECT_FALSE(libraryPage(window)->library().isWord());
}

TEST_F(PersonalizePagesTest, DraftsSurviveADictionarySnippetsDictionarySwitch)
{
    WorkspaceWindow& window = openWindow(Section::dictionary);
    typeFirst(*libraryPage(window), QStringLiteral("canto mell"));
    // Neither draft is saved or cancelled before a switch. Each has to come back in its own
    // section without leaking into the other.
    window.setSection(Section::snippets);
    runUntilIdle();
    typeFirst(*libraryPage(window), QStringLiteral("sig"));
    window.setSection(Section::dictionary);
    runUntilIdle();
    // The page is looked up again after each switch, so the test does not depend on the same page
    // object being kept.
    EXPECT_EQ(libraryPage(window)->editor().firstField().text(), QStringLiteral("canto mell"));
    // The cancel button is on show, so the restored text counts as a draft that can still be given
    // up and not as plain text put back in the field.
    EXPECT_FALSE(libraryPage(window)->editor().cancelButton().isHidden());
    window.setSection(Section::snippets);
    runUntilIdle();
    EXPECT_EQ(libraryPage(window)->editor().firstField().text(), QStringLiteral("sig"));
}

TEST_F(PersonalizePagesTest, AWordAddedOnThePageReachesTheStore)
{
    WorkspaceWindow& window = openWindow(Section::dictionary);
    resizeTo(window, 1200, 800);
    PersonalizeLibraryPage& page = *libraryPage(window);
    addWord(page, QStringLiteral("tel nix"), QStringLiteral("Telnyx"));
    runUntilIdle();
    ASSERT_EQ(root->store().data().words.size(), 1u);
    EXPECT_EQ(root->store().data().words.front().written, QStringLiteral("Telnyx"));
    EXPECT_FALSE(page.editor().savedBadge().isHidden());
    keepScreenshot(window, QStringLiteral("dictionary-page"));
    window.setSection(Section::snippets);
    runUntilIdle();
    keepScreenshot(window, QStringLiteral("snippets-page"));
    window.setSection(Section::dictionary);
    runUntilIdle();
    // The saved mark belongs to the visit in which the word was added and must not show again on
    // return.
    EXPECT_TRUE(libraryPage(window)->editor().savedBadge().isHidden());
}

// The word's save waits behind a sync step flushing to disk while another page shows.
TEST_F(PersonalizePagesTest, AWordSavedWhileAnotherPageShowsIsGoneFromTheFormOnReturn)
{
    WorkspaceWindow& window = openWindow(Section::dictionary);
    resizeTo(window, 1200, 800);
    {
        // Holds the store's writes, so the save begun on the dictionary page cannot finish until
        // the snippets page is showing. Without this, the save could end before the switch and the
        // case would not arise.
        HeldLibraryWrites held(root->store());
        addWord(*libraryPage(window), QStringLiteral("tel nix"), QStringLiteral("Telnyx"));
        runUntilIdle();
        window.setSection(Section::snippets);
        runUntilIdle();
        // The save completes here, while the page it was started from is not on show. The draft
        // has to be cleared all the same.
        held.release();
        runUntilIdle();
    }
    window.setSection(Section::dictionary);
    runUntilIdle();
    PersonalizeLibraryPage& page = *libraryPage(window);
    // An empty field and a disabled button show that the form does not offer the stored word for
    // saving a second time.
    EXPECT_EQ(page.editor().firstField().text(), QString());
    EXPECT_FALSE(page.editor().primaryButton().isEnabled());
    ASSERT_EQ(root->store().data().words.size(), 1u);
    keepScreenshot(window, QStringLiteral("dictionary-page-after-a-late-save"));
    // Starting an edit over an unsaved draft would ask whether to discard it. No question appears,
    // so the draft is really gone and not just missing from the field.
    page.library().beginEdit(page.library().visibleRows().front());
    EXPECT_EQ(page.confirmation(), nullptr) << "nothing to discard";
    EXPECT_EQ(page.editor().secondLine()->text(), QStringLiteral("Telnyx"));
}

TEST_F(PersonalizePagesTest, AnEditInProgressSurvivesASwitch)
{
    LibraryData data = root->store().data();
    data.words.push_back(WordEntry { QUuid::createUuid(), QStringLiteral("tel nix"), QStringLiteral("Telnyx") });
    // The word is in the store before the window opens, so the page has a row to edit.
    root->store().setData(std::move(data));
    WorkspaceWindow& window = openWindow(Section::dictionary);
    libraryPage(window)->library().beginEdit(libraryPage(window)->library().visibleRows().front());
    window.setSection(Section::snippets);
    runUntilIdle();
    window.setSection(Section::dictionary);
    runUntilIdle();
    // The button's title tells an edit from a new word: had the switch dropped the edit and kept
    // just the text, it would not offer to save changes.
    EXPECT_EQ(libraryPage(window)->editor().primaryButton().text(), QStringLiteral("Save changes"));
    EXPECT_EQ(libraryPage(window)->editor().secondLine()->text(), QStringLiteral("Telnyx"));
}

TEST_F(PersonalizePagesTest, TheStylePageChoosesThroughTheWindowsModel)
{
    WorkspaceWindow& window = openWindow(Section::style);
    resizeTo(window, 1200, 800);
    auto* page = qobject_cast<StyleSettingsPage*>(window.page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->choices().buttons().front()->identifier(), QStringLiteral("automatic"));
    keepScreenshot(window, QStringLiteral("style-page"));
    // The choices are picked by position, so this index depends on the order of the grid: the
    // first is the automatic style and the one at index 3 is the email style.
    page->choices().buttons()[3]->click();
    runUntilIdle();
    EXPECT_EQ(page->descriptionTitle().text(), QStringLiteral("Email"));
    keepScreenshot(window, QStringLiteral("style-page-email"));
    window.setSection(Section::dictionary);
    runUntilIdle();
    window.setSection(Section::style);
    runUntilIdle();
    // The earlier pointer is from before the switch and may no longer be valid, so the page is
    // fetched again.
    page = qobject_cast<StyleSettingsPage*>(window.page());
    EXPECT_EQ(page->descriptionTitle().text(), QStringLiteral("Email"));
    resizeTo(window, 760, 800);
    keepScreenshot(window, QStringLiteral("style-page-narrow"));
}

} // namespace
} // namespace cantomelle::test
