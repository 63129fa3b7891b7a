/*
 * Drives a NoteCaptureView over a session fed by test drivers, and compares the widgets on screen
 * with what the session holds. The fixture makes the view after the base class is set up and drops
 * it before the base class is torn down, because the view works on the session. File choice and
 * the discard question go to callbacks that count their calls and answer from fields a test can
 * change. The table of screens first brings the session to a state, then builds a new view on it
 * and checks one row of expectations. Actions whose effects may be queued are followed by
 * runUntilIdle() before the checks.
 */
#include "NoteSessionFixture.h"

#include "notecapture/views/NoteCaptureView.h"
#include "notecapture/views/NoteHeader.h"
#include "notecapture/views/NotePanes.h"
#include "notecapture/views/NoteReadyControls.h"
#include "notecapture/views/NoteReadyHeader.h"
#include "notecapture/views/NoteReviewBar.h"
#include "support/FakeDesktop.h"
#include "support/TextPrinter.h"
#include "support/Warnings.h"
#include "ui/ElidedLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/SegmentedPicker.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace cantomelle {
namespace {

using test::NoteSessionTest;
using Phase = NoteSession::Phase;

template <class W>
W* named(QWidget& root, const char* name)
{
    // Searches the children at any depth, but not `root` itself, and gives null when none has both
    // this type and this object name.
    return root.findChild<W*>(QString::fromLatin1(name));
}

// Finds a segment by its visible title, so a test clicks what a user would read. A title that
// matches no button gives null.
QPushButton* segment(SegmentedPicker& picker, const char* title)
{
    for (QPushButton* button : picker.findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(title))
            return button;
    }
    return nullptr;
}

// The widget is on screen in the layout shown (all its parents up to the view are).
bool shown(const QWidget* widget, const QWidget& view)
{
    // isVisibleTo() asks whether the widget would show if `view` did, so the answer does not hang
    // on the window itself being exposed. A null widget counts as not shown.
    return widget && widget->isVisibleTo(&view);
}

class NoteCaptureViewTest : public NoteSessionTest {
protected:
    // The offscreen platform cannot pass size hints on to a window.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };

    void SetUp() override
    {
        // The base class goes first, since buildView() needs session().
        NoteSessionTest::SetUp();
        buildView();
    }

    void TearDown() override
    {
        // The view goes before the base class teardown, so it is not left working on a session
        // that is being taken down.
        m_view.reset();
        NoteSessionTest::TearDown();
    }

    // May be called again to swap the view. The new view is made before the assignment destroys
    // the old one, so for a moment two views exist on one session.
    void buildView()
    {
        NoteCaptureViewOptions options;
        options.clipboard = &clipboard;
        // The callbacks capture the fixture and read `chosen` and `confirms` when called, so a
        // test can change the answer after the view is built.
        options.chooseRecording = [this](QWidget*) {
            ++choices;
            return chosen;
        };
        options.confirmDiscard = [this](QWidget*) {
            ++confirmations;
            return confirms;
        };
        options.reduceMotion = [] { return false; };
        m_view = std::make_unique<NoteCaptureView>(session(), std::move(options));
        // A fixed start size, so the layout does not depend on a default; the reflow test sets its
        // own widths.
        m_view->resize(1000, 700);
        m_view->show();
        test::runUntilIdle();
    }

    NoteCaptureView& view() { return *m_view; }
    QPushButton* button(const char* name) { return named<QPushButton>(view(), name); }

    // Drops `urls` on the view and tells whether it took the drop.
    bool drop(const QList<QUrl>& urls)
    {
        // The events keep only a pointer to the data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        // A real drop is preceded by a drag enter, so the view gets both in that order.
        // sendEvent() delivers at once, which allows events on the stack.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &enter);
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &dropped);
        test::runUntilIdle();
        return dropped.isAccepted();
    }

    test::FakeClipboard clipboard;
    // Nothing here stands for a file panel that was cancelled.
    std::optional<QString> chosen;
    int choices = 0;
    // The answer to the discard question; the default refuses.
    bool confirms = false;
    int confirmations = 0;

private:
    std::unique_ptr<NoteCaptureView> m_view;
};

// What the screen shows for one state of the session.
struct ScreenCase {
    const char* name;
    // Takes the base fixture, so that plain functions can serve as table entries. It runs before
    // the view under test is built.
    void (*reach)(NoteSessionTest&);
    bool showsNote;
    // This and the next two fields are checked just for the ready layout. The note rows fill them
    // in too, but there the values have no effect.
    bool recordEnabled;
    bool importEnabled;
    bool retryShown;
    const char* action;   // the note row's button: "Save note", a stop title, or "" in the ready layout
    bool actionEnabled;
    const char* symbol;   // the note row's symbol
    const char* statusLine; // "progress", "levels" or ""
    bool reviewBar;
    const char* placeholder; // the empty transcript's text, or "" when the body shows
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

void idle(NoteSessionTest&) { }
void unreadableRecovery(NoteSessionTest& t)
{
    // Has to be in place before makeSession(), whose reading of the planted text logs the warning.
    const test::ExpectWarning logged { QStringLiteral("recovery") };
    // Planted first, so that the new session finds it when it looks for a note to recover.
    t.plant("{not json");
    t.makeSession();
}
void preparing(NoteSessionTest& t)
{
    // Goes no further than start(), which leaves the session preparing: the table expects "Cancel"
    // and the preparing text.
    ASSERT_TRUE(t.session().start(NoteCaptureMode::voice));
    test::runUntilIdle();
}
void recordingBothSides(NoteSessionTest& t)
{
    t.startRecording(NoteCaptureMode::bothSides);
    // With words in the body the transcript shows, so this row expects no placeholder.
    t.recordWords(QStringLiteral("the launch moves to March"));
}
void stopping(NoteSessionTest& t)
{
    t.startRecording();
    // Set before cancel(), so the stop stays pending and the button can be seen as a disabled
    // "Stop".
    t.driver().holdStop = true;
    t.session().cancel();
    test::runUntilIdle();
}
void stopFailed(NoteSessionTest& t)
{
    t.startRecording();
    // Two failures are queued before cancel(), so that a second attempt within the same stop fails
    // as well and the session ends up offering "Retry Stop".
    t.driver().stopFailures = { std::make_exception_ptr(std::runtime_error("stuck")),
        std::make_exception_ptr(std::runtime_error("stuck")) };
    t.session().cancel();
    test::runUntilIdle();
}
void importOpening(NoteSessionTest& t)
{
    // No result has arrived yet, so there is no fraction to show and the bar is expected to be a
    // busy one.
    t.startImport();
}
void importProgress(NoteSessionTest& t)
{
    t.startImport();
    // The length and the end of the sentence give the fraction: 42.6 of 100 seconds is 0.426, read
    // out as "42 percent". The status line's 0:43 would give 43, so the two can be told apart.
    t.driver().seconds = 100;
    t.driver().result(NoteSource::microphone, 0, 42.6, QStringLiteral("Welcome everyone"));
    t.driver().status(QStringLiteral("Transcribing on this computer · 0:43 of 1:40"));
    test::runUntilIdle();
}
void review(NoteSessionTest& t)
{
    t.reviewNote();
}

class NoteCaptureScreenStates : public NoteCaptureViewTest, public ::testing::WithParamInterface<ScreenCase> {};

// The ready layout and the note layout exclude each other. Each row is checked against the one it
// expects, and the ready branch returns before the note row's widgets are looked at.
TEST_P(NoteCaptureScreenStates, showsWhatTheSessionHolds)
{
    const ScreenCase& c = GetParam();
    c.reach(*this);
    test::runUntilIdle();
    // Built again once the state is reached, so the checks cover a view that opens onto that state
    // and not one that followed the changes into it.
    buildView();

    EXPECT_EQ(NoteCaptureView::showsNote(session()), c.showsNote);
    EXPECT_EQ(shown(&view().readyHeader(), view()), !c.showsNote);
    EXPECT_EQ(shown(&view().panes(), view()), c.showsNote);
    EXPECT_EQ(shown(&view().reviewBar(), view()), c.reviewBar);
    if (!c.showsNote) {
        EXPECT_EQ(button("note.capture.start")->isEnabled(), c.recordEnabled);
        EXPECT_EQ(button("note.capture.import")->isEnabled(), c.importEnabled);
        // The retry button is looked up by its text, and it must also be shown: a hidden one in
        // the header does not count.
        const QList<QPushButton*> buttons = view().readyHeader().findChildren<QPushButton*>();
        const bool retry = std::any_of(buttons.begin(), buttons.end(), [this](QPushButton* b) {
            return b->text() == QStringLiteral("Retry recovery") && shown(b, view());
        });
        EXPECT_EQ(retry, c.retryShown);
        EXPECT_TRUE(shown(named<QLabel>(view(), "note.capture.import-hint"), view()));
        return;
    }
    QPushButton* save = button("note.capture.save");
    QPushButton* stop = button("note.capture.stop");
    // Save and stop share one place. Whichever is shown is taken as the action, and the checks
    // below require the other to be hidden.
    QPushButton* action = shown(save, view()) ? save : stop;
    EXPECT_TRUE(shown(action, view()));
    EXPECT_FALSE(shown(action == save ? stop : save, view()));
    EXPECT_EQ(action->text(), QString::fromUtf8(c.action));
    EXPECT_EQ(action->isEnabled(), c.actionEnabled);
    EXPECT_EQ(NoteHeader::symbolOf(session()), QString::fromUtf8(c.symbol));
    EXPECT_EQ(named<ElidedLabel>(view(), "note.capture.heading")->text(), session().heading());

    auto* progress = named<QProgressBar>(view(), "note.capture.import-progress");
    const QString line = QString::fromUtf8(c.statusLine);
    EXPECT_EQ(shown(progress, view()), line == QStringLiteral("progress"));
    // A known fraction must be read out as a percentage. The fixed 42 fits because
    // importProgress() is the one state in the table that supplies a fraction.
    if (line == QStringLiteral("progress") && session().importProgress()) {
        EXPECT_EQ(progress->accessibleName(), QStringLiteral("Import progress"));
        EXPECT_EQ(progress->accessibleDescription(), QStringLiteral("42 percent"));
    } else if (line == QStringLiteral("progress")) {
        // A maximum of 0 is Qt's busy indicator, used while the length read so far is unknown.
        EXPECT_EQ(progress->maximum(), 0);
        EXPECT_EQ(progress->accessibleName(), QStringLiteral("Opening the recording"));
    }
    // The level meter is found by its accessible name, which also checks that assistive tools can
    // tell what it is.
    const auto widgets = view().findChildren<QWidget*>();
    const bool levels = std::any_of(widgets.begin(), widgets.end(), [this](QWidget* w) {
        return w->accessibleName() == QStringLiteral("Live recording level") && shown(w, view());
    });
    EXPECT_EQ(levels, line == QStringLiteral("levels"));

    // An empty string means the opposite check: the placeholder must be hidden and the transcript
    // must hold the draft's body.
    const QString placeholder = QString::fromUtf8(c.placeholder);
    EXPECT_EQ(shown(&view().panes().placeholder(), view()), !placeholder.isEmpty());
    if (!placeholder.isEmpty())
        EXPECT_EQ(view().panes().placeholder().text(), placeholder);
    else
        EXPECT_EQ(view().panes().transcript().toPlainText(), session().draft()->body);
}

// The first two rows are the ready layout and leave the note fields blank; the others show a note.
// An import without a sentence has a placeholder, and one with a sentence has none. The last
// argument names the tests after the cases, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Session, NoteCaptureScreenStates,
    ::testing::Values(
        ScreenCase { "idle", idle, false, true, true, false, "", false, "", "", false, "" },
        ScreenCase { "recoveryUnreadable", unreadableRecovery, false, false, false, true, "", false, "", "", false, "" },
        ScreenCase { "preparing", preparing, true, true, false, false, "Cancel", true, "mic", "levels", false,
            "Preparing the selected sources and on-device transcription…" },
        ScreenCase { "recording", recordingBothSides, true, true, false, false, "Stop", true, "person.2.wave.2",
            "levels", false, "" },
        ScreenCase { "stopping", stopping, true, true, false, false, "Stop", false, "mic", "levels", false,
            "Finalized sentences will appear here as you speak." },
        ScreenCase { "stopFailed", stopFailed, true, true, false, false, "Retry Stop", true, "mic", "levels", false,
            "Finalized sentences will appear here as you speak." },
        ScreenCase { "importOpening", importOpening, true, true, false, false, "Cancel", true, "square.and.arrow.down",
            "progress", false, "Reading the recording on this computer. Sentences appear here as they are found." },
        ScreenCase { "importProgress", importProgress, true, true, false, false, "Cancel", true,
            "square.and.arrow.down", "progress", false, "" },
        ScreenCase { "review", review, true, true, false, false, "Save note", true, "mic", "", true, "" }),
    [](const auto& info) { return std::string(info.param.name); });

// The fraction is cut, not rounded: 0.999 reads 99, so 100 is kept for the end. 0.29 guards the
// arithmetic, because 0.29 * 100 is slightly under 29 in a double and a bare cut would read 28.
TEST(NoteCaptureProgressTest, theProgressIsReadOutWithoutItsFraction)
{
    EXPECT_EQ(NoteHeader::progressReading(0.426), QStringLiteral("42 percent"));
    EXPECT_EQ(NoteHeader::progressReading(0.999), QStringLiteral("99 percent"));
    EXPECT_EQ(NoteHeader::progressReading(0.29), QStringLiteral("29 percent"));
    EXPECT_EQ(NoteHeader::progressReading(1.0), QStringLiteral("100 percent"));
}

TEST(NoteReadyControlsTest, theFirstArrangementThatFitsIsUsed)
{
    const QSize mode(280, 28), microphone(350, 28), record(120, 34), import(160, 34);
    using A = NoteReadyControls::Arrangement;
    // Four widths and three gaps of 18 make 964. That width still fits one row, and 963 does not.
    const int oneRow = 280 + 350 + 120 + 160 + 3 * 18;
    EXPECT_EQ(NoteReadyControls::arrangementFor(oneRow, mode, microphone, record, import), A::oneRow);
    EXPECT_EQ(NoteReadyControls::arrangementFor(oneRow - 1, mode, microphone, record, import), A::twoRows);
    // The mode, record and import widths with gaps of 12 and 8 make 580, and at 579 a third row is
    // needed. The microphone's 350 is not part of this sum.
    const int twoRows = 280 + 12 + 120 + 8 + 160;
    EXPECT_EQ(NoteReadyControls::arrangementFor(twoRows, mode, microphone, record, import), A::twoRows);
    EXPECT_EQ(NoteReadyControls::arrangementFor(twoRows - 1, mode, microphone, record, import), A::threeRows);
}

// Repeats the choice of arrangement with real widgets, whose sizes depend on the fonts, so the
// widths are taken from the size hints.
TEST_F(NoteCaptureViewTest, theControlsReflowIntoOneTwoOrThreeRows)
{
    NoteReadyControls& controls = view().readyHeader().controls();
    QPushButton* record = button("note.capture.start");
    QPushButton* import = button("note.capture.import");
    QWidget* mode = named<QWidget>(view(), "note.capture.mode");

    view().resize(1400, 700);
    test::runUntilIdle();
    EXPECT_EQ(controls.arrangement(), NoteReadyControls::Arrangement::oneRow);
    // Centred on one line; an odd height difference, which depends on the fonts installed, leaves half a pixel.
    EXPECT_LE(std::abs((2 * record->y() + record->height()) - (2 * mode->y() + mode->height())), 1);

    // The sums here count 48 pixels of the view as lying outside the controls, so 47 leaves them
    // one pixel short of their one-row width.
    view().resize(controls.sizeHint().width() + 47, 700);
    test::runUntilIdle();
    EXPECT_EQ(controls.arrangement(), NoteReadyControls::Arrangement::twoRows);
    // QRect::right() is x + width - 1, so the last pixel column inside the controls is width() -
    // 1.
    EXPECT_EQ(import->geometry().right(), controls.width() - 1);

    // Exactly the smallest width the controls ask for, where import has to drop below record and
    // start at the left edge.
    view().resize(controls.minimumSizeHint().width() + 48, 700);
    test::runUntilIdle();
    EXPECT_EQ(controls.arrangement(), NoteReadyControls::Arrangement::threeRows);
    EXPECT_GT(import->y(), record->y());
    EXPECT_EQ(import->x(), 0);
}

TEST_F(NoteCaptureViewTest, recordStartsANoteInTheChosenMode)
{
    segment(*view().readyHeader().findChild<SegmentedPicker*>(), "Both sides")->click();
    EXPECT_EQ(view().readyHeader().selected(), NoteCaptureMode::bothSides);
    button("note.capture.start")->click();
    test::runUntilIdle();
    // Stops the test here if no driver was made, since back() on an empty list is undefined.
    ASSERT_EQ(drivers.count(), 1u);
    EXPECT_EQ(drivers.modes().back(), NoteCaptureMode::bothSides);
    EXPECT_TRUE(NoteCaptureView::showsNote(session()));
}

TEST_F(NoteCaptureViewTest, theImportButtonImportsTheChosenFileAndACancelledPanelNothing)
{
    // `chosen` is still empty, so the panel is asked once and closes without a file; no driver may
    // be made for that.
    button("note.capture.import")->click();
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(drivers.count(), 0u);

    chosen = QStringLiteral("/recordings/Standup.m4a");
    button("note.capture.import")->click();
    test::runUntilIdle();
    ASSERT_EQ(drivers.files().size(), 1u);
    EXPECT_EQ(drivers.files().front(), QStringLiteral("/recordings/Standup.m4a"));
}

TEST_F(NoteCaptureViewTest, onlyTheFirstDroppedFileIsImported)
{
    EXPECT_TRUE(drop({ QUrl::fromLocalFile(QStringLiteral("/recordings/one.m4a")),
        QUrl::fromLocalFile(QStringLiteral("/recordings/two.m4a")), QUrl::fromLocalFile(QStringLiteral("/recordings/three.m4a")) }));
    ASSERT_EQ(drivers.files().size(), 1u);
    EXPECT_EQ(drivers.files().front(), QStringLiteral("/recordings/one.m4a"));
    // The highlight set by the drag enter has to be gone once the drop is done.
    EXPECT_FALSE(view().dropTargeted());
}

TEST_F(NoteCaptureViewTest, aDroppedLinkThatIsNoFileImportsNothing)
{
    // Taking the drop and importing are separate answers: the link is accepted but makes no
    // driver, while a drop without URLs is not even accepted.
    EXPECT_TRUE(drop({ QUrl(QStringLiteral("https://example.com/talk.mp3")) }));
    EXPECT_EQ(drivers.count(), 0u);
    EXPECT_FALSE(drop({}));
}

TEST_F(NoteCaptureViewTest, aDropWhileANoteWaitsForReviewIsRefusedWithoutHighlight)
{
    reviewNote();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/recordings/one.m4a")) });
    // The enter event is sent by itself first, because drop() reports just the outcome of the drop
    // that follows.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view().dropTargeted());
    EXPECT_FALSE(drop(data.urls()));
    // The one driver is the one reviewNote() used, so the refused drop added none.
    EXPECT_EQ(drivers.count(), 1u);
}

TEST_F(NoteCaptureViewTest, aHoveringFileIsHighlightedWhileItCanBeImported)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/recordings/one.m4a")) });
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view().dropTargeted());
    // Leaving without a drop must clear the highlight too.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view(), &leave);
    EXPECT_FALSE(view().dropTargeted());
}

TEST_F(NoteCaptureViewTest, copyTranscriptPutsOnlyTheBody)
{
    reviewNote();
    session().setThoughts(QStringLiteral("ask about the budget"));
    test::runUntilIdle();
    // Other text is put on the clipboard first, so a button that copies nothing cannot pass.
    clipboard.copyFromOtherApp(QStringLiteral("something else"));
    view().reviewBar().copyButton().click();
    EXPECT_EQ(clipboard.text(), session().draft()->body);
    EXPECT_FALSE(clipboard.text()->contains(QStringLiteral("budget")));
}

TEST_F(NoteCaptureViewTest, discardGoesThroughTheConfirmation)
{
    reviewNote();
    view().reviewBar().discardButton().click();
    test::runUntilIdle();
    // The refusal must have been asked for and must leave the draft in place; the second round
    // then accepts and ends in the ready layout.
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(session().draft());

    confirms = true;
    view().reviewBar().discardButton().click();
    test::runUntilIdle();
    EXPECT_EQ(confirmations, 2);
    EXPECT_FALSE(session().draft());
    EXPECT_TRUE(shown(&view().readyHeader(), view()));
}

TEST_F(NoteCaptureViewTest, everyEditOfTheThoughtsReachesTheSession)
{
    startRecording();
    segment(view().panes().tabs(), "My thoughts")->click();
    EXPECT_EQ(view().panes().tab(), NotePanes::Tab::thoughts);
    QPlainTextEdit& thoughts = view().panes().thoughts();
    EXPECT_EQ(thoughts.objectName(), QStringLiteral("note.capture.thoughts"));
    thoughts.insertPlainText(QStringLiteral("a"));
    // Checked without running the event loop, so the edit has to reach the session during the
    // insertion itself.
    EXPECT_EQ(session().draft()->thoughts, QStringLiteral("a"));
    thoughts.insertPlainText(QStringLiteral("b"));
    EXPECT_EQ(session().draft()->thoughts, QStringLiteral("ab"));
    test::runUntilIdle();
    // After the queued updates have run, the editor must still hold "ab": the session's text
    // coming back may not double or drop a letter.
    EXPECT_EQ(thoughts.toPlainText(), QStringLiteral("ab"));
}

TEST_F(NoteCaptureViewTest, aCalendarNoteIsHeadedByItsEventWithItsGuests)
{
    NoteEvent event;
    event.title = QStringLiteral("Design review");
    event.guests = { QStringLiteral("Ada"), QStringLiteral("Grace") };
    // The event is handed over at the start, and its title takes the place of a general heading.
    ASSERT_TRUE(session().start(NoteCaptureMode::voice, event));
    test::runUntilIdle();
    EXPECT_EQ(named<ElidedLabel>(view(), "note.capture.heading")->text(), QStringLiteral("Design review"));
    QLabel* guests = named<QLabel>(view(), "note.capture.guests");
    EXPECT_TRUE(shown(guests, view()));
    EXPECT_EQ(guests->text(), QStringLiteral("With Ada, Grace"));
}

TEST_F(NoteCaptureViewTest, theStopButtonCancelsAndAfterAFailedStopRetriesIt)
{
    startRecording();
    driver().stopFailures = { std::make_exception_ptr(std::runtime_error("stuck")),
        std::make_exception_ptr(std::runtime_error("stuck")) };
    button("note.capture.stop")->click();
    test::runUntilIdle();
    ASSERT_TRUE(session().stopFailed());
    EXPECT_EQ(button("note.capture.stop")->text(), QStringLiteral("Retry Stop"));
    button("note.capture.stop")->click();
    test::runUntilIdle();
    // Two clicks lead to three stop calls: two use up the queued failures, and the third can
    // succeed.
    EXPECT_EQ(driver().stops.size(), 3u);
}

} // namespace
} // namespace cantomelle
