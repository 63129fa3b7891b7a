/*
 * Drives the notes AI widgets against a scripted backend and a manual clock, so that a request can
 * be held in flight, looked at and then allowed to end. The usual steps are to script the backend,
 * act on a widget or its controller, run the event loop until idle to see the working state, and
 * advance the clock two seconds to see the outcome. Widgets are looked up by object name, and the
 * absence of one is often the thing being checked. Clients made within a test share the fixture's
 * backend.
 */
#include "ai/ScriptedNotesAI.h"

#include "notes/ai/NoteSummaryController.h"
#include "notes/ai/NotesAIConsentModel.h"
#include "notes/views/AskBox.h"
#include "notes/views/LibraryAskPanel.h"
#include "notes/views/NoteSummaryTab.h"
#include "notes/views/NotesAIConsentSettings.h"
#include "notes/views/NotesAIConsentSheet.h"
#include "notes/views/NotesAIFailure.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using ErrorKind = NotesAIError::Kind;
using StateKind = NotesAIConsentModel::State::Kind;

namespace {

// Searches all descendants and gives null when none has both the type and the name. It also finds
// hidden widgets, so a null result means the widget does not exist, which is stronger than not
// being visible.
template <class T>
T* child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

// For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
void snapshot(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Grows the widget to its size hint where that is larger and never shrinks it: 640 by 360 with
    // a hint of 500 by 400 is grabbed at 640 by 400.
    widget.resize(widget.size().expandedTo(widget.sizeHint()));
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Asks whether the child would be visible if root were, so the answer does not depend on root
// being on screen. A missing child counts as not shown.
bool shown(QWidget* root, const char* name)
{
    QWidget* widget = child<QWidget>(root, name);
    return widget && widget->isVisibleTo(root);
}

class NotesAIViewsTest : public ManualClockTest {
protected:
    void TearDown() override
    {
        // Lets work that still waits on the clock come due while the fixture is intact, so it has
        // to run before the base class tears down.
        clock.advance(Seconds(100));
        ManualClockTest::TearDown();
    }

    // Each call makes a new model, but they all talk to the one backend. With false the model gets
    // no client at all.
    std::shared_ptr<NotesAIConsentModel> consentModel(bool withClient = true)
    {
        return std::make_shared<NotesAIConsentModel>(withClient ? std::optional(scriptedClient(backend)) : std::nullopt);
    }

    // Shared with the clients, so a test can change replies or setFails after a view is built and
    // the next request meets the new script.
    std::shared_ptr<ScriptedNotesAI> backend = std::make_shared<ScriptedNotesAI>();
    // The offscreen platform says so for every window shown.
    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

// One expected look: `error` and `retry` go into show(), `symbol` and `button` are what must come
// out. An empty `button` means the failure offers none.
struct FailureRow {
    ErrorKind error;
    bool retry;
    const char* symbol;
    const char* button;
};

TEST_F(NotesAIViewsTest, EveryFailureHasItsSymbolAndButton)
{
    // Both sign-in failures lead to the account whatever `retry` says: signInAgain has false and
    // still gets "Open Account". The limit, with nothing to retry, has no button. Offline alone
    // has its own symbol.
    const std::vector<FailureRow> rows { { ErrorKind::signedOut, true, "exclamationmark.circle", "Open Account" },
        { ErrorKind::signInAgain, false, "exclamationmark.circle", "Open Account" },
        { ErrorKind::needsConsent, true, "exclamationmark.circle", "Try again" },
        { ErrorKind::limit, false, "exclamationmark.circle", "" },
        { ErrorKind::offline, true, "wifi.slash", "Try again" },
        { ErrorKind::tooLong, true, "exclamationmark.circle", "Try again" },
        { ErrorKind::empty, true, "exclamationmark.circle", "Try again" },
        { ErrorKind::unavailable, true, "exclamationmark.circle", "Try again" } };
    // One widget serves all the rows, so each show() must also clear what the last one left: the
    // limit row follows "Try again" and has to end with an empty button.
    NotesAIFailure failure;
    for (const FailureRow& row : rows) {
        failure.show(row.error, row.retry);
        EXPECT_EQ(failure.symbol(), QLatin1String(row.symbol)) << notesAIErrorName(row.error);
        EXPECT_EQ(failure.buttonText(), QLatin1String(row.button)) << notesAIErrorName(row.error);
        EXPECT_FALSE(failure.sentence().isEmpty());
    }
    failure.show(ErrorKind::offline, true);
    EXPECT_EQ(failure.sentence(), QStringLiteral("Needs internet. Connect, then try again."));
}

// Takes one tab through upsell, empty, card, working and failed. Each step starts from what the
// one before left, so the order matters.
TEST_F(NotesAIViewsTest, TheSummaryTabShowsOneFaceAtATime)
{
    const auto controller = std::make_shared<NoteSummaryController>(scriptedClient(backend), nullptr, QStringLiteral("en-US"));
    NoteSummaryTab tab(controller, NotesAIAccess::signedOut);
    QSignalSpy account(&tab, &NoteSummaryTab::openAccount);
    QSignalSpy summarize(&tab, &NoteSummaryTab::summarize);
    SavedNote note;
    note.title = QStringLiteral("Only a title");
    tab.setNote(note);
    ASSERT_TRUE(child<QPushButton>(tab.widget(), "notes.ai.upsell"));
    EXPECT_FALSE(child<QPushButton>(tab.widget(), "note.summarize"));
    child<QPushButton>(tab.widget(), "notes.ai.upsell")->click();
    EXPECT_EQ(account.count(), 1);
    tab.resize(640, 360);
    snapshot(tab, "notes-ai-upsell-signed-out");

    // The summarize button did not exist while signed out. It appears with the new access but
    // stays disabled, because the note has a title and no other text.
    tab.setAccess(NotesAIAccess::ready);
    ASSERT_TRUE(child<QPushButton>(tab.widget(), "note.summarize"));
    EXPECT_FALSE(child<QPushButton>(tab.widget(), "note.summarize")->isEnabled()) << "the title does not count";
    snapshot(tab, "summary-tab-empty");

    note.body = QStringLiteral("We ship Friday.");
    note.summary = NoteSummary { QStringLiteral("We ship the launch on Friday after the design review."),
        { { QStringLiteral("Send the deck to the team"), QStringLiteral("Ann") }, { QStringLiteral("Book the room"), std::nullopt } },
        ManualClock::kStartDate, QStringLiteral("claude-x") };
    tab.setNote(note);
    snapshot(tab, "summary-card");
    EXPECT_TRUE(child<QWidget>(tab.widget(), "note.summary"));
    EXPECT_TRUE(child<QPushButton>(tab.widget(), "note.summary.regenerate")->isEnabled());
    EXPECT_TRUE(tab.widget()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));

    // The failing reply has to be in place before the request starts, as the backend answers from
    // this list.
    backend->replies = { { 503, "", 1 } };
    // The request goes straight to the controller the tab shares, so the tab must follow the
    // controller's state without its own button being clicked. The callback for a finished summary
    // does nothing here.
    SavedNote sent = note;
    QCoro::Task<std::optional<NoteSummary>> running
        = controller->summarize(sent, {}, [](NoteSummary) -> QCoro::Task<void> { co_return; });
    // Runs what is ready without moving the clock, which leaves the reply outstanding and the
    // progress on show.
    runUntilIdle();
    EXPECT_TRUE(child<QWidget>(tab.widget(), "note.summary.working"));
    EXPECT_FALSE(child<QWidget>(tab.widget(), "note.summary")) << "only the progress while working";
    clock.advance(Seconds(2));
    EXPECT_TRUE(child<QWidget>(tab.widget(), "note.summary")) << "a failure keeps the card";
    auto* failure = child<NotesAIFailure>(tab.widget(), "note.summary.error");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->buttonText(), QStringLiteral("Try again"));
    // The tab turns a retry into its own summarize signal and leaves the request to whoever owns
    // the tab. The count is 1 because the earlier request bypassed that signal.
    Q_EMIT failure->retry();
    EXPECT_EQ(summarize.count(), 1);
}

TEST_F(NotesAIViewsTest, SignedOutTheAskBoxShowsOnlyTheSignInRow)
{
    const auto thread = std::make_shared<NotesAskThread>(scriptedClient(backend), nullptr, QStringLiteral("en-US"));
    const SavedNote note = [] {
        SavedNote n;
        n.id = QUuid::createUuid();
        n.title = QStringLiteral("Launch");
        n.body = QStringLiteral("Friday");
        return n;
    }();
    // The outer function receives the question and returns the work of picking; the inner one
    // picks this single note whatever was asked. Both capture the note by value, so the work does
    // not depend on the local variable. The lookup by note id always answers nullopt.
    AskBox box(thread, NotesAIAccess::signedOut, QStringLiteral("Ask about this note"),
        [note](const QString&) -> NotesAskThread::PickWork { return [note] { return NotesAIPicker::pickNote(note); }; },
        [](const QUuid&) { return std::optional<QString>(); }, {});
    box.show();
    EXPECT_TRUE(shown(&box, "notes.ask.upsell"));
    EXPECT_FALSE(shown(&box, "notes.ask.field"));
    box.setAccess(NotesAIAccess::ready);
    EXPECT_TRUE(shown(&box, "notes.ask.field"));
    EXPECT_FALSE(shown(&box, "notes.ask.history")) << "no history before the first answer";
    EXPECT_FALSE(child<QPushButton>(&box, "notes.ask.send")->isEnabled());
    // Text made of spaces and line breaks alone does not count as a question, so sending stays
    // disabled.
    child<QPlainTextEdit>(&box, "notes.ask.field")->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(child<QPushButton>(&box, "notes.ask.send")->isEnabled());

    backend->replies = { ScriptedNotesAI::answer(R"("n1")", "On Friday.") };
    // Filling the field enables sending, and the click works only on an enabled button. Once the
    // answer is in, the field must be empty again for the next question.
    child<QPlainTextEdit>(&box, "notes.ask.field")->setPlainText(QStringLiteral("When do we ship?"));
    child<QPushButton>(&box, "notes.ask.send")->click();
    runUntilIdle();
    clock.advance(Seconds(2));
    EXPECT_TRUE(shown(&box, "notes.ask.history"));
    EXPECT_FALSE(child<QPushButton>(&box, "notes.ask.source")) << "no From row on a note page";
    EXPECT_TRUE(child<QPlainTextEdit>(&box, "notes.ask.field")->toPlainText().isEmpty());
    box.resize(640, 260);
    snapshot(box, "ask-box-with-an-answer");
}

TEST_F(NotesAIViewsTest, TheLibraryPanelNamesAGoneNoteANote)
{
    std::vector<SavedNote> notes(2);
    for (SavedNote& n : notes) {
        n.id = QUuid::createUuid();
        n.title = QStringLiteral("Launch plan");
        n.body = QStringLiteral("launch Friday");
    }
    std::vector<QUuid> opened;
    // The panel gets the library through a function that reads the test's vector by reference, so
    // a note removed later is gone the next time the panel asks.
    LibraryAskPanel panel(scriptedClient(backend), nullptr, QStringLiteral("en-US"), [&notes] { return notes; },
        NotesAIAccess::ready, [&opened](const QUuid& id) { opened.push_back(id); });
    panel.show();
    backend->replies = { ScriptedNotesAI::answer(R"("n1","n2")") };
    panel.box()->thread()->setDraft(QStringLiteral("launch?"));
    panel.box()->ask();
    runUntilIdle();
    // The question has already gone out with both notes, and the second is removed before the
    // reply arrives. The answer still cites two sources, but only the first has a title to show;
    // the other falls back to "A note".
    notes.pop_back();
    clock.advance(Seconds(2));
    const QList<QPushButton*> sources = panel.findChildren<QPushButton*>(QStringLiteral("notes.ask.source"));
    // Has to stop the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0]->text(), QStringLiteral("Launch plan"));
    EXPECT_EQ(sources[1]->text(), QStringLiteral("A note"));
    panel.resize(320, 360);
    snapshot(panel, "library-ask-panel");
    sources[0]->click();
    EXPECT_EQ(opened, std::vector { notes[0].id });
}

TEST_F(NotesAIViewsTest, TheSheetAnswersItsKeysAndStaysWhileWriting)
{
    const auto model = consentModel();
    int retried = 0;
    // The callback is to run once consent has been given, and `retried` counts how often that
    // happens.
    model->requestConsent([&] { ++retried; });
    QWidget window;
    window.show();
    // The window is the parent of both sheets and deletes them, so the test must not.
    auto* sheet = new NotesAIConsentSheet(model, &window);
    sheet->open();
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    EXPECT_FALSE(shown(sheet, "notes.consent.error"));
    snapshot(*sheet, "consent-sheet");
    // Return stands for Allow. The clock has not moved yet, so the write is still in flight and
    // the button is disabled against a second press.
    QTest::keyClick(sheet, Qt::Key_Return);
    runUntilIdle();
    EXPECT_EQ(model->state().kind, StateKind::updating);
    EXPECT_FALSE(child<QPushButton>(sheet, "notes.consent.allow")->isEnabled());
    // While the write is in flight, neither Escape nor a direct close() may dismiss the sheet.
    // When it succeeds the sheet closes by itself and the callback has run once.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "not dismissable while writing";
    EXPECT_FALSE(sheet->close());
    clock.advance(Seconds(2));
    EXPECT_EQ(retried, 1);
    EXPECT_FALSE(sheet->isVisible());

    model->requestConsent([&] { ++retried; });
    // This time the write fails, so the sheet stays open with an error that names its own Allow
    // button. With nothing in flight Escape works again; it drops the request and leaves consent
    // off.
    backend->setFails = ErrorKind::offline;
    auto* again = new NotesAIConsentSheet(model, &window);
    again->open();
    child<QPushButton>(again, "notes.consent.allow")->click();
    runUntilIdle();
    clock.advance(Seconds(2));
    ASSERT_TRUE(shown(again, "notes.consent.error"));
    EXPECT_EQ(child<QLabel>(again, "notes.consent.error")->text(),
        QStringLiteral("Needs internet. Connect, then choose Allow again."));
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_FALSE(model->request());
    EXPECT_EQ(model->state().kind, StateKind::off);
}

TEST_F(NotesAIViewsTest, TheSettingShowsAnOffTheAccountHasNotHeard)
{
    // Signed out, the box is disabled, the label says why, and the backend's read count must stay
    // at zero.
    NotesAIConsentSettings signedOut(consentModel(), false);
    signedOut.show();
    runUntilIdle();
    EXPECT_FALSE(child<QCheckBox>(&signedOut, "settings.notes-ai")->isEnabled());
    EXPECT_EQ(signedOut.findChildren<QLabel*>()[0]->text(), QStringLiteral("Sign in to choose."));
    EXPECT_EQ(backend->reads, 0) << "nothing read signed out";

    // Set before the second widget is shown, since showing it starts the read that ticks the box.
    backend->consentOn = true;
    NotesAIConsentSettings settings(consentModel(), true);
    settings.show();
    runUntilIdle();
    EXPECT_FALSE(child<QCheckBox>(&settings, "settings.notes-ai")->isEnabled()) << "disabled while reading";
    clock.advance(Seconds(2));
    auto* toggle = child<QCheckBox>(&settings, "settings.notes-ai");
    EXPECT_TRUE(toggle->isChecked());
    // Turning consent off takes effect in the view even when the account cannot be told: the box
    // stays unticked and a pending row with a retry button appears. Only a write that succeeds
    // removes that row.
    backend->setFails = ErrorKind::offline;
    toggle->click();
    runUntilIdle();
    clock.advance(Seconds(2));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(shown(&settings, "settings.notes-ai.off-pending"));
    settings.resize(560, 160);
    snapshot(settings, "settings-notes-ai-off-pending");
    backend->setFails.reset();
    child<QPushButton>(&settings, "settings.notes-ai.retry")->click();
    runUntilIdle();
    clock.advance(Seconds(2));
    EXPECT_FALSE(shown(&settings, "settings.notes-ai.off-pending"));
    // Both attempts are recorded, the failed one and the retry, and both ask for false. A true
    // here would mean the failure had switched consent back on.
    EXPECT_EQ(backend->sets, (std::vector { false, false }));
}

} // namespace
