/*
 * Checks AI summaries on a note page, with scripted replies in place of a real service. The
 * fixture saves a note, opens a page on it and hands the page a client that talks to the scripted
 * backend. A test queues its reply before asking for a summary, then moves the clock and runs the
 * event loop until the result shows up. What matters is where a summary ends up: in the library
 * and on the page, or on the page alone.
 */
#include "NotesViewFixture.h"
#include "ai/ScriptedNotesAI.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "notes/views/AskBox.h"
#include "notes/views/NotePage.h"
#include "notes/views/NoteSummaryTab.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class NotePageSummaryTest : public NotesViewTest {
protected:
    void dropViews() override
    {
        // The clock moves on while the page still exists, so that what is waiting for it within
        // 100 seconds comes due before the page is gone.
        clock.advance(Seconds(100));
        page.reset();
    }

    SavedNote stored()
    {
        SavedNote made;
        made.id = QUuid::createUuid();
        made.title = QStringLiteral("Launch");
        made.body = QStringLiteral("We ship Friday.");
        test::waitFor(store->saveNote(made));
        // Returns the store's copy and not the one built here, so the page opens on exactly what
        // the library holds.
        return store->data().notes.back();
    }

    // The consent model and the page share one client. openAccount only counts, so a test can tell
    // how often the page asked for the account.
    NotePage& show(const SavedNote& shown, NotesAIAccess access = NotesAIAccess::ready)
    {
        NotesAIPageInputs inputs;
        inputs.client = scriptedClient(backend);
        inputs.consent = std::make_shared<NotesAIConsentModel>(inputs.client);
        // Captured by value, because the page keeps the function after this parameter is gone.
        inputs.access = [access] { return access; };
        inputs.openAccount = [this] { ++accountOpened; };
        page = std::make_unique<NotePage>(*store, OpenedNote { QUuid::createUuid(), shown, true }, &clipboard,
            NotePage::Actions { .close = [] {}, .dirtyChanged = [](bool) {} }, nullptr, std::move(inputs));
        page->resize(700, 600);
        page->show();
        return *page;
    }

    // Nothing is returned both for a note without a summary and for an id that is not in the
    // library.
    std::optional<NoteSummary> libraryCopysSummary(const QUuid& id) const
    {
        for (const SavedNote& note : store->data().notes) {
            if (note.id == id)
                return note.summary;
        }
        return std::nullopt;
    }

    std::shared_ptr<ScriptedNotesAI> backend = std::make_shared<ScriptedNotesAI>();
    std::unique_ptr<NotePage> page;
    int accountOpened = 0;
};

TEST_F(NotePageSummaryTest, ASummaryOfTheSavedNoteIsStoredAndShown)
{
    const SavedNote note = stored();
    NotePage& shown = show(note);
    shown.setTab(NotePage::Tab::summary);
    EXPECT_EQ(shown.tab(), NotePage::Tab::summary);
    // Queued before the click, so the reply is there when the request arrives.
    backend->replies = { ScriptedNotesAI::summary("Shipping Friday.") };
    auto* summarize = shown.summaryTab()->widget()->findChild<QPushButton*>(QStringLiteral("note.summarize"));
    ASSERT_TRUE(summarize);
    summarize->click();
    runUntilIdle();
    clock.advance(Seconds(2));
    // The library and the page are waited for separately, since nothing here promises which of
    // them gets the summary first.
    ASSERT_TRUE(processEventsUntil([&] { return libraryCopysSummary(note.id).has_value(); }));
    ASSERT_TRUE(processEventsUntil([&] { return shown.workingCopy().summary.has_value(); }));
    EXPECT_EQ(shown.workingCopy().summary->text, QStringLiteral("Shipping Friday."));
    // The page's saved copy must take the summary too; otherwise the summary itself would look
    // like an unsaved edit.
    EXPECT_FALSE(shown.dirty()) << "stored and shown";
    EXPECT_TRUE(shown.summaryTab()->widget()->findChild<QWidget*>(QStringLiteral("note.summary")));
}

TEST_F(NotePageSummaryTest, ASummaryOfUnsavedEditsIsOnlyShown)
{
    const SavedNote note = stored();
    NotePage& shown = show(note);
    shown.titleField().setText(QStringLiteral("Launch plan"));
    // QLineEdit::setText() does not emit textEdited, which is sent for a user's typing, so the
    // test sends it by hand.
    Q_EMIT shown.titleField().textEdited(QStringLiteral("Launch plan"));
    ASSERT_TRUE(shown.dirty());
    backend->replies = { ScriptedNotesAI::summary("Shipping Friday.") };
    shown.summarize();
    runUntilIdle();
    clock.advance(Seconds(2));
    ASSERT_TRUE(processEventsUntil([&] { return shown.workingCopy().summary.has_value(); }));
    // The summary describes the text with the new title, which the library does not hold yet, so
    // it must not be attached to the saved note.
    EXPECT_FALSE(libraryCopysSummary(note.id)) << "the library keeps the saved note as it was";
    EXPECT_TRUE(shown.dirty());
}

TEST_F(NotePageSummaryTest, SignedOutTheTabAndTheAskBoxInviteToSignIn)
{
    NotePage& shown = show(stored(), NotesAIAccess::signedOut);
    auto* upsell = shown.summaryTab()->widget()->findChild<QPushButton*>(QStringLiteral("notes.ai.upsell"));
    ASSERT_TRUE(upsell);
    upsell->click();
    shown.askBox()->findChild<QPushButton*>(QStringLiteral("notes.ask.upsell"))->click();
    // One for each of the two buttons, and no request has gone to the backend.
    EXPECT_EQ(accountOpened, 2);
    EXPECT_TRUE(backend->posts.empty());
}

} // namespace
} // namespace cantomelle::test
