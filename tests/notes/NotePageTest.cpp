/*
 * Drives the note page as a user would: typing, saving, deleting, leaving, sharing and renaming
 * speakers. The fixture opens a page on a new or stored note and records what the page reports
 * through its close and dirtyChanged actions. Saves, deletes and file writes finish in the event
 * loop, so the tests run it before they look at the store or at an error. A second fixture adds a
 * note with speaker turns for the transcript tests.
 */
#include "notes/views/NotePage.h"
#include "notes/views/NoteShareButton.h"
#include "notes/views/NoteTextArea.h"
#include "notes/views/NoteTranscriptView.h"
#include "notes/views/SpeakerRenameDialog.h"
#include "NotesViewFixture.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"
#include "ui/LazyRowStack.h"
#include "ui/PrimaryButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class NotePageTest : public NotesViewTest {
protected:
    void dropViews() override { page.reset(); }

    // Not stored yet: the note exists in memory only, until stored() or the page saves it.
    SavedNote note(const QString& title = {}, const QString& body = {}) const
    {
        SavedNote made;
        made.id = QUuid::createUuid();
        made.title = title;
        made.body = body;
        made.createdAt = clock.date();
        made.updatedAt = clock.date();
        return made;
    }
    SavedNote stored(SavedNote made)
    {
        // Waiting matters, as back() below needs the note to be in the list already.
        test::waitFor(store->saveNote(made));
        return store->data().notes.back();
    }
    // Calling this again destroys the page shown before, and every reference or widget pointer
    // taken from it. existing tells the page whether its note is already in the library.
    NotePage& show(const SavedNote& shown, bool existing)
    {
        page = std::make_unique<NotePage>(*store, OpenedNote { QUuid::createUuid(), shown, existing }, &clipboard,
            NotePage::Actions { .close = [this] { ++closes; }, .dirtyChanged = [this](bool dirty) { reports.push_back(dirty); } });
        page->resize(700, 500);
        page->show();
        return *page;
    }

    std::unique_ptr<NotePage> page;
    // The close action only counts and leaves the page standing, so a test can go on using the
    // page after it has asked to close.
    int closes = 0;
    // Every dirty state the page reports, in order, beginning with the one it sends on opening.
    std::vector<bool> reports;
};

TEST_F(NotePageTest, ANewEmptyNoteCanNeitherBeSavedNorShared)
{
    NotePage& shown = show(note(), false);
    EXPECT_FALSE(shown.saveButton().isEnabled());
    EXPECT_FALSE(shown.shareButton().isEnabled());
    // A note that is not in the library yet cannot be deleted, so the button stays away until the
    // first save.
    EXPECT_TRUE(shown.deleteButton().isHidden());
    EXPECT_EQ(shown.saveState(), QStringLiteral("Save when you’re ready"));
    EXPECT_EQ(shown.tab(), NotePage::Tab::thoughts);
    EXPECT_EQ(reports, std::vector { false });

    QTest::keyClicks(&shown.titleField(), QStringLiteral("   "));
    EXPECT_FALSE(shown.saveButton().isEnabled()) << "a title of spaces is still blank";
}

TEST_F(NotePageTest, OpensOnTheTabItsContentCallsFor)
{
    SavedNote turns = note();
    // This note has thoughts as well as a turn, which shows that recorded turns win when both are
    // present.
    turns.thoughts = QStringLiteral("mine");
    turns.turns = std::vector { NoteTurn { QStringLiteral("microphone"), 0, 1, QStringLiteral("hello"), {} } };
    SavedNote thoughts = note(QString(), QStringLiteral("body"));
    // A single space is enough to choose the thoughts tab over the body, so thoughts are not
    // trimmed for this choice.
    thoughts.thoughts = QStringLiteral(" ");
    SavedNote emptyTurns = note();
    // A list of turns that is present but empty counts as no turns; with no body either, the page
    // opens on thoughts.
    emptyTurns.turns = std::vector<NoteTurn> {};
    const std::vector<std::pair<SavedNote, NotePage::Tab>> cases {
        { turns, NotePage::Tab::transcript },
        { thoughts, NotePage::Tab::thoughts },
        { note(QString(), QStringLiteral("body")), NotePage::Tab::transcript },
        { emptyTurns, NotePage::Tab::thoughts },
        { note(), NotePage::Tab::thoughts },
    };
    for (const auto& [shown, tab] : cases)
        EXPECT_EQ(NotePage::initialTab(shown), tab);
}

TEST_F(NotePageTest, AMeetingNoteNamesItsCalendarEventAndGuests)
{
    SavedNote meeting = note(QStringLiteral("Sync"));
    meeting.event = NoteEvent { QStringLiteral("Sync"), 0, { QStringLiteral("Ana"), QStringLiteral("Bo") } };
    const QLabel* event = show(meeting, false).findChild<QLabel*>(QStringLiteral("note.event"));
    ASSERT_NE(event, nullptr);
    // Asks for the label's own hidden flag, which does not depend on whether its parents are on
    // screen.
    EXPECT_FALSE(event->isHidden());
    // The start and the end of the text are checked, and what lies between them is left open.
    EXPECT_TRUE(event->text().startsWith(QStringLiteral("From Calendar · "))) << event->text().toStdString();
    EXPECT_TRUE(event->text().endsWith(QStringLiteral(" · with Ana, Bo"))) << event->text().toStdString();

    // A note without an event keeps the label but hides it. This call also destroys the first
    // page, so event must not be used from here on.
    EXPECT_TRUE(show(note(QStringLiteral("Plain")), false).findChild<QLabel*>(QStringLiteral("note.event"))->isHidden());
}

TEST_F(NotePageTest, EditingAndRevertingFollowTheSavedCopy)
{
    NotePage& shown = show(stored(note(QStringLiteral("Plan"))), true);
    EXPECT_EQ(shown.saveState(), QStringLiteral("Saved on this computer"));
    EXPECT_FALSE(shown.saveButton().isEnabled());

    QTest::keyClicks(&shown.titleField(), QStringLiteral("s"));
    EXPECT_EQ(shown.saveState(), QStringLiteral("Unsaved changes"));
    EXPECT_TRUE(shown.saveButton().isEnabled());
    // Undoing the edit by hand is enough to make the page clean, since its state follows a
    // comparison with the saved copy, not the fact that a key was pressed.
    QTest::keyClick(&shown.titleField(), Qt::Key_Backspace);
    EXPECT_EQ(shown.saveState(), QStringLiteral("Saved on this computer"));
    // One report on opening, one for the "s" and one for the backspace.
    EXPECT_EQ(reports, (std::vector { false, true, false }));
}

TEST_F(NotePageTest, SavingANewNoteStoresItTrimmedAndMakesItExisting)
{
    NotePage& shown = show(note(QStringLiteral("  Kickoff  "), QStringLiteral("agenda")), false);
    EXPECT_TRUE(shown.saveButton().isEnabled()) << "a new note with text is saved without a change";
    clock.advance(Seconds(60));
    shown.saveButton().click();
    runUntilIdle();

    ASSERT_EQ(store->data().notes.size(), 1u);
    EXPECT_EQ(store->data().notes.front().title, QStringLiteral("Kickoff"));
    // The trimmed title goes back into the field. If the spaces stayed there, the page would
    // differ from its saved copy straight after the save.
    EXPECT_EQ(shown.titleField().text(), QStringLiteral("Kickoff"));
    EXPECT_EQ(shown.saveState(), QStringLiteral("Saved on this computer"));
    // The save has turned the new note into an existing one, which brings the delete button and
    // needs a further change before the next save.
    EXPECT_FALSE(shown.deleteButton().isHidden());
    EXPECT_FALSE(shown.saveButton().isEnabled());
    EXPECT_FALSE(shown.dirty());
    EXPECT_EQ(reports.back(), false);
}

TEST_F(NotePageTest, AFailedSaveKeepsTheEditsUntilASaveWorks)
{
    NotePage& shown = show(stored(note(QStringLiteral("Plan"))), true);
    QTest::keyClicks(&shown.titleField(), QStringLiteral(" B"));
    {
        // Keeps the folder read-only until the block ends; running the event loop inside makes
        // sure the write is tried, and fails, in that time.
        ReadOnlyFolder readOnly(libraryFolder());
        shown.saveButton().click();
        runUntilIdle();
    }
    EXPECT_EQ(shown.error(), NotePage::saveFailure);
    EXPECT_EQ(shown.titleField().text(), QStringLiteral("Plan B"));
    EXPECT_TRUE(shown.dirty());
    // Both buttons stay usable after the failure, so the user can try again or get the text out
    // another way.
    EXPECT_TRUE(shown.saveButton().isEnabled());
    EXPECT_TRUE(shown.shareButton().isEnabled());

    shown.saveButton().click();
    runUntilIdle();
    // A save that works also takes away the message of the failed one.
    EXPECT_EQ(shown.error(), std::nullopt);
    EXPECT_EQ(store->data().notes.front().title, QStringLiteral("Plan B"));
}

TEST_F(NotePageTest, DeletingAsksAndRemovesTheNoteOrSaysWhyNot)
{
    NotePage& shown = show(stored(note(QStringLiteral("Old"))), true);
    shown.deleteButton().click();
    // Declining the question must leave the library as it was.
    answer(shown.question(), QMessageBox::RejectRole);
    runUntilIdle();
    EXPECT_EQ(store->data().notes.size(), 1u);

    {
        ReadOnlyFolder readOnly(libraryFolder());
        shown.deleteButton().click();
        answer(shown.question(), QMessageBox::DestructiveRole);
        runUntilIdle();
    }
    EXPECT_EQ(shown.error(), NotePage::deleteFailure);
    // The page closes only once the note is really gone. After a failed delete it stays open to
    // show the error.
    EXPECT_EQ(closes, 0);

    shown.deleteButton().click();
    answer(shown.question(), QMessageBox::DestructiveRole);
    runUntilIdle();
    EXPECT_TRUE(store->data().notes.empty());
    EXPECT_EQ(closes, 1);
}

TEST_F(NotePageTest, BackWithChangesAsksFirst)
{
    NotePage& shown = show(stored(note(QStringLiteral("Plan"))), true);
    shown.setShowsBack(true);
    shown.backButton().click();
    // No question came up, as nothing would be lost.
    EXPECT_EQ(closes, 1) << "a clean page leaves at once";

    QTest::keyClicks(&shown.titleField(), QStringLiteral("!"));
    shown.backButton().click();
    ASSERT_NE(shown.question(), nullptr);
    EXPECT_EQ(shown.question()->text(), QStringLiteral("Discard changes?"));
    EXPECT_EQ(shown.question()->informativeText(), QStringLiteral("Changes since your last save will be lost."));
    QStringList buttons;
    for (QAbstractButton* button : shown.question()->buttons())
        buttons << button->text();
    // Sorted by text, so the check does not depend on the order in which the message box lists its
    // buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList { QStringLiteral("Discard"), QStringLiteral("Keep editing") }));
    answer(shown.question(), QMessageBox::RejectRole);
    // Still 1 from the clean page: "Keep editing" neither closes the page nor touches the typed
    // text.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shown.titleField().text(), QStringLiteral("Plan!"));
    shown.backButton().click();
    answer(shown.question(), QMessageBox::DestructiveRole);
    EXPECT_EQ(closes, 2);
}

TEST_F(NotePageTest, SharingCopiesOrSavesThePlainText)
{
    SavedNote shared = note(QStringLiteral("A"));
    shared.thoughts = QStringLiteral("B");
    NotePage& shown = show(shared, false);
    shown.shareButton().menu()->actions().at(0)->trigger();
    // Title and thoughts are parted by a blank line, and the empty body leaves no gap of its own.
    EXPECT_EQ(clipboard.text(), QStringLiteral("A\n\nB"));

    const TemporaryFolder documents;
    const QString path = documents.file(QStringLiteral("Note.txt"));
    // Empty until the callback runs, so the check further down fails both for a write that failed
    // and for a callback that did not come.
    std::optional<bool> saved;
    QObject context;
    NoteShareButton::saveText(path, QStringLiteral("Café"), &context, [&saved](bool ok) { saved = ok; });
    runUntilIdle();
    EXPECT_EQ(saved, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is UTF-8 without a byte order mark: "é" takes the two bytes C3 A9, which makes five
    // bytes in all.
    EXPECT_EQ(file.readAll(), QByteArray("Caf\xC3\xA9"));
}

TEST_F(NotePageTest, SavingAsTextTellsWhenTheFileCannotBeWritten)
{
    NotePage& shown = show(note(QStringLiteral("A")), false);
    const TemporaryFolder documents;
    saveAsText(shown.shareButton(), documents.file(QStringLiteral("Note.txt")));
    EXPECT_EQ(shown.error(), std::nullopt);
    QFile file(documents.file(QStringLiteral("Note.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("A"));

    // Note.txt was just written as a file, so it cannot serve as a folder for a second Note.txt.
    saveAsText(shown.shareButton(), documents.file(QStringLiteral("Note.txt/Note.txt")));
    EXPECT_EQ(shown.error(), NoteShareButton::saveFailure);
}

class NotePageRenameTest : public NotePageTest {
protected:
    SavedNote meeting() const
    {
        SavedNote made = note(QStringLiteral("Sync"));
        // "Speaker 1" is the beginning of "Speaker 10", so a rename that matched part of a name
        // would show up in the second turn. The third turn has no speaker and should get no
        // button.
        made.turns = std::vector {
            NoteTurn { QStringLiteral("meetingApp"), 0, 2, QStringLiteral("Hello"), QStringLiteral("Speaker 1") },
            NoteTurn { QStringLiteral("meetingApp"), 3, 5, QStringLiteral("Hi"), QStringLiteral("Speaker 10") },
            NoteTurn { QStringLiteral("microphone"), 6, 8, QStringLiteral("Me"), std::nullopt },
        };
        // The guests supply the names offered for a rename. "Speaker 10" is already a speaker of
        // this note.
        made.event = NoteEvent { QStringLiteral("Sync"), 0, { QStringLiteral("Ana"), QStringLiteral("Speaker 10"), QStringLiteral("You") } };
        return made;
    }
    std::vector<QPushButton*> speakerButtons() const
    {
        std::vector<QPushButton*> found;
        // The rows are built lazily, so this finds buttons only in rows that exist at the moment.
        for (QWidget* row : page->transcript().turnRows().builtRows()) {
            for (auto* button : row->findChildren<QPushButton*>(QStringLiteral("note.speaker")))
                found.push_back(button);
        }
        return found;
    }
};

TEST_F(NotePageRenameTest, ANamedSpeakerIsRenamedThroughoutTheNote)
{
    NotePage& shown = show(stored(meeting()), true);
    ASSERT_EQ(shown.tab(), NotePage::Tab::transcript);
    const std::vector<QPushButton*> buttons = speakerButtons();
    ASSERT_EQ(buttons.size(), 2u) << "a turn without a speaker is plain text";
    buttons.front()->click();
    SpeakerRenameDialog* sheet = shown.transcript().renameSheet();
    ASSERT_NE(sheet, nullptr);
    QStringList offered;
    for (auto* offer : sheet->findChildren<QPushButton*>(QStringLiteral("note.speaker.offer")))
        offered << offer->text();
    // Of the three guests only Ana is left to offer: "Speaker 10" already speaks in the note, and
    // "You" is left out as well.
    EXPECT_EQ(offered, QStringList { QStringLiteral("Ana") });

    EXPECT_FALSE(sheet->renameButton().isEnabled());
    QTest::keyClicks(&sheet->nameField(), QStringLiteral("Speaker 1"));
    EXPECT_FALSE(sheet->renameButton().isEnabled()) << "the current name renames nothing";
    sheet->nameField().clear();
    // Typed with spaces around it to show that the new name is trimmed to "Host".
    QTest::keyClicks(&sheet->nameField(), QStringLiteral("  Host "));
    // Return does the same as the rename button, and the sheet is gone once the event loop has
    // run.
    QTest::keyClick(&sheet->nameField(), Qt::Key_Return);
    runUntilIdle();

    EXPECT_EQ(shown.transcript().renameSheet(), nullptr);
    const auto& turns = *shown.workingCopy().turns;
    EXPECT_EQ(turns[0].speaker, QStringLiteral("Host"));
    // Names are compared whole, so renaming "Speaker 1" leaves this turn alone.
    EXPECT_EQ(turns[1].speaker, QStringLiteral("Speaker 10"));
    EXPECT_TRUE(shown.dirty());
}

TEST_F(NotePageRenameTest, AnOfferedNameRenamesAtOnce)
{
    NotePage& shown = show(stored(meeting()), true);
    // The second button belongs to "Speaker 10", as the buttons follow the order of the turns.
    speakerButtons().at(1)->click();
    SpeakerRenameDialog* sheet = shown.transcript().renameSheet();
    ASSERT_NE(sheet, nullptr);
    // One click on an offer both picks the name and commits it; nothing is typed and the rename
    // button is not used.
    sheet->findChildren<QPushButton*>(QStringLiteral("note.speaker.offer")).front()->click();
    runUntilIdle();
    EXPECT_EQ(shown.workingCopy().turns->at(1).speaker, QStringLiteral("Ana"));
    EXPECT_EQ(shown.transcript().renameSheet(), nullptr);
}

// With no turns to show, the transcript tab holds an editor whose text becomes the note's body.
TEST_F(NotePageRenameTest, ANoteWithoutTurnsTypesItsTranscript)
{
    NotePage& shown = show(stored(note(QStringLiteral("Typed"))), true);
    shown.setTab(NotePage::Tab::transcript);
    NoteTextArea& body = shown.transcript().bodyEditor();
    EXPECT_EQ(body.placeholderText(), QStringLiteral("No recording on this note. Paste or type a transcript here."));
    QTest::keyClicks(&body, QStringLiteral("We agreed"));
    EXPECT_EQ(shown.workingCopy().body, QStringLiteral("We agreed"));
    EXPECT_TRUE(shown.dirty());
}

// The transcript view changes the same working copy as the title and thoughts fields. If it put
// back an older copy of the note, edits made in those fields since then would be lost.
TEST_F(NotePageRenameTest, TranscriptChangesKeepTheOtherEditsOfTheWorkingCopy)
{
    NotePage& shown = show(stored(meeting()), true);
    QTest::keyClicks(&shown.titleField(), QStringLiteral(" notes"));
    QTest::keyClicks(&shown.thoughtsEditor(), QStringLiteral("mine"));
    shown.transcript().openRename(QStringLiteral("Speaker 1"));
    QTest::keyClicks(&shown.transcript().renameSheet()->nameField(), QStringLiteral("Host"));
    shown.transcript().renameSheet()->commit();
    runUntilIdle();
    EXPECT_EQ(shown.workingCopy().title, QStringLiteral("Sync notes"));
    EXPECT_EQ(shown.workingCopy().thoughts, QStringLiteral("mine"));
    EXPECT_EQ(shown.workingCopy().turns->at(0).speaker, QStringLiteral("Host"));

    // The same check for a typed transcript. The new page replaces the first one, so shown is not
    // used after this point.
    NotePage& typed = show(stored(note(QStringLiteral("Typed"))), true);
    QTest::keyClicks(&typed.thoughtsEditor(), QStringLiteral("idea"));
    QTest::keyClicks(&typed.transcript().bodyEditor(), QStringLiteral("We agreed"));
    EXPECT_EQ(typed.workingCopy().thoughts, QStringLiteral("idea"));
    EXPECT_EQ(typed.workingCopy().body, QStringLiteral("We agreed"));
}

} // namespace
} // namespace cantomelle::test
