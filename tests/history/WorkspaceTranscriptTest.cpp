/*
 * Drives the transcript view of one dictation through its child widgets, found by object name, and
 * checks the results in the store, the banner, the haptics and the announced sentences. The
 * fixture stores a finished dictation, make builds the view on it with recording callbacks, and
 * save types a draft and clicks the save button. The view does not refresh its own row after a
 * save: the host passes the stored copy back through setRow, and changes to the original's
 * visibility come back through setView in the same way.
 */
#include "../dictation/RecorderFixture.h"

#include "history/HistoryRemovalButton.h"
#include "history/TranscriptOriginalPanel.h"
#include "history/TranscriptResultBanner.h"
#include "history/WorkspaceTranscript.h"
#include "ui/HairlineDivider.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

class WorkspaceTranscriptTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // The lower-case names are the raw material for the fixes: a test changes their spelling
        // and looks at what is learned. The original differs from the text in its first letter, so
        // a panel showing the wrong one of the two is noticed.
        row = CaptureResult { QUuid::createUuid(), QStringLiteral("I met zebulun and kwame today"), clock.date() };
        row.originalText = QStringLiteral("i met zebulun and kwame today");
        row.cleanupState = QStringLiteral("cleaned");
        store->upsertCapture(row, false);
    }
    void TearDown() override
    {
        // The view holds references to the store and the recorder, so it goes before the base
        // fixture takes them down.
        transcript.reset();
        runUntilIdle();
        RecorderTest::TearDown();
    }

    // Builds the view anew, replacing any earlier one, so pointers to its children do not outlive
    // a second call. Without a shown row it uses the stored one. The view argument holds the
    // width, whether the history list is visible and whether the original is. That width is passed
    // in apart from the widget's real size, which is 1100 by 700 in each test.
    WorkspaceTranscript& make(TranscriptView view = {}, std::optional<CaptureResult> shown = std::nullopt)
    {
        transcript = std::make_unique<WorkspaceTranscript>(shown.value_or(row),
            TranscriptServices { *store, *recorder,
                [this](const QString&) {
                    ++copies;
                    return copyAccepted;
                },
                [this] { ++removals; }, [this](HapticPattern pattern) { haptics.push_back(pattern); } },
            view);
        QObject::connect(transcript.get(), &WorkspaceTranscript::announced,
            [this](const QString& sentence) { alerts.push_back(sentence); });
        transcript->resize(1100, 700);
        transcript->show();
        return *transcript;
    }
    // Gives null when no child has both this name and this type. The helpers below use the result
    // unchecked, so a renamed widget crashes the test instead of failing an expectation.
    template <class T> T* child(const char* name) const
    {
        return transcript->findChild<T*>(QString::fromLatin1(name));
    }
    // The editor has to be open already, through the edit button or beginFix. The event loop runs
    // afterwards so that the outcome of the save has reached the view and the store.
    void save(const QString& text)
    {
        child<QPlainTextEdit>("dictation-editor")->setPlainText(text);
        child<QPushButton>("edit-save")->click();
        runUntilIdle();
    }
    QString banner() const { return transcript->findChild<TranscriptResultBanner*>()->text(); }
    // Tells whether the widget itself was hidden; a hidden parent would not count.
    bool shown(const char* name) const { return !child<QWidget>(name)->isHidden(); }

    // Dialogs and windows shown offscreen.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    CaptureResult row;
    std::unique_ptr<WorkspaceTranscript> transcript;
    bool copyAccepted = true;
    int copies = 0;
    int removals = 0;
    std::vector<QString> alerts;
    std::vector<HapticPattern> haptics;
};

TEST_F(WorkspaceTranscriptTest, SavingAnUnchangedDraftClosesTheEditorWithNothingChanged)
{
    make();
    child<QPushButton>("edit-dictation")->click();
    EXPECT_TRUE(transcript->editing());
    // The spaces and the line break around the draft are the only difference from the stored text,
    // and they do not count as a change. The banner and the announcement still appear, but no
    // haptic is played.
    save(QStringLiteral("  I met zebulun and kwame today \n"));
    EXPECT_FALSE(transcript->editing());
    EXPECT_EQ(banner(), QStringLiteral("Nothing changed."));
    EXPECT_FALSE(shown("edit-saved")) << "no badge";
    EXPECT_TRUE(haptics.empty());
    EXPECT_EQ(alerts, std::vector<QString> { QStringLiteral("Nothing changed.") });
}

TEST_F(WorkspaceTranscriptTest, ABlankDraftKeepsTheEditorOpenWithTheProblem)
{
    make();
    transcript->beginFix();
    save(QStringLiteral("  \n "));
    EXPECT_TRUE(transcript->editing());
    EXPECT_EQ(banner(), WorkspaceTranscript::emptyProblem);
    // The typed blanks are kept as they were, not trimmed or replaced by the stored text, which
    // stays untouched in the library.
    EXPECT_EQ(child<QPlainTextEdit>("dictation-editor")->toPlainText(), QStringLiteral("  \n "));
    EXPECT_EQ(store->data().history.front().text, row.text);
}

TEST_F(WorkspaceTranscriptTest, TwoFixedWordsAreLearnedAndTheBadgeShowsForTwoAndAHalfSeconds)
{
    make();
    transcript->beginFix();
    // Both names change at once: zebulun to Zebulon and kwame to Kwamé. The banner lists them in
    // the order they stand in the sentence, and the same sentence is announced once.
    save(QStringLiteral("I met Zebulon and Kwamé today"));
    EXPECT_FALSE(transcript->editing());
    EXPECT_EQ(store->data().history.front().text, QStringLiteral("I met Zebulon and Kwamé today"));
    EXPECT_EQ(banner(), QStringLiteral("Saved. Added to your Dictionary: “Zebulon”, “Kwamé”."));
    EXPECT_EQ(haptics, std::vector<HapticPattern> { HapticPattern::levelChange });
    EXPECT_EQ(alerts, std::vector<QString> { banner() });
    EXPECT_TRUE(shown("edit-saved"));
    EXPECT_FALSE(shown("edit-dictation"));
    // The badge takes the edit button's place. It is still there at 2.4 seconds and gone at 2.5,
    // when the button returns.
    clock.advance(2.4s);
    EXPECT_TRUE(shown("edit-saved"));
    clock.advance(0.1s);
    EXPECT_FALSE(shown("edit-saved"));
    EXPECT_TRUE(shown("edit-dictation"));
    EXPECT_EQ(transcript->row().text, row.text) << "the host hands the stored copy over";
}

TEST_F(WorkspaceTranscriptTest, WithLearningOffTheFixIsSavedAndNoWordIsAdded)
{
    // The setting stops the learning, not the save: the banner reports the fix as saved and gives
    // the reason no word was added.
    defaults->setBoolean(QStringLiteral("learnCorrectedSpellings"), false);
    make();
    transcript->beginFix();
    save(QStringLiteral("I met Zebulon and kwame today"));
    EXPECT_EQ(banner(), QStringLiteral("Saved. “Learn the words I fix” is off, so no word was added."));
    EXPECT_TRUE(store->learnedHints().empty());
}

TEST_F(WorkspaceTranscriptTest, CancelOrEscapeLeavesTheTextAsItWas)
{
    make();
    transcript->beginFix();
    auto* editor = child<QPlainTextEdit>("dictation-editor");
    editor->setPlainText(QStringLiteral("changed"));
    // The key goes straight to the editor, so the test does not depend on which widget has focus.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(transcript->editing());
    EXPECT_EQ(store->data().history.front().text, row.text);
}

TEST_F(WorkspaceTranscriptTest, ASecondCopyWithinTwoSecondsDoesNotExtendCopied)
{
    make();
    auto* copy = child<QPushButton>("copy-final");
    copy->click();
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    EXPECT_EQ(haptics, std::vector<HapticPattern> { HapticPattern::alignment });
    // The second click comes at 1.5 seconds and the check at 2.0. Had that click restarted the two
    // seconds, the button would read Copied until 3.5.
    clock.advance(1.5s);
    copy->click();
    clock.advance(0.5s);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy")) << "two seconds after the first copy";
    EXPECT_EQ(copies, 2);

    // A refused copy leaves the button's text alone and shows the failure message, which the next
    // accepted copy takes away again.
    copyAccepted = false;
    copy->click();
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    EXPECT_TRUE(shown("copy-failed"));
    EXPECT_EQ(child<QLabel>("copy-failed")->text(), WorkspaceTranscript::copyFailed);
    copyAccepted = true;
    copy->click();
    EXPECT_FALSE(shown("copy-failed"));
}

// One width and list setting with the place expected for the original. sideWidth is compared just
// when the original stands beside the text, so the rows for below leave it at 0.
struct PlaceCase {
    const char* name;
    double width;
    bool historyVisible;
    TranscriptLayout::Original place;
    int sideWidth;
};

class OriginalPlace : public WorkspaceTranscriptTest, public ::testing::WithParamInterface<PlaceCase> { };

TEST_P(OriginalPlace, FollowsTheWidthAndTheHistoryColumn)
{
    const PlaceCase& c = GetParam();
    make({ c.width, c.historyVisible, true });
    EXPECT_EQ(transcript->originalPlace(), c.place);
    if (c.place == TranscriptLayout::Original::beside) {
        EXPECT_EQ(child<QWidget>("transcript-original-column")->width(), c.sideWidth);
    }
    auto* panel = transcript->findChild<TranscriptOriginalPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("original-text"))->text(), *row.originalText);
}

// With the list visible the switch lies between 1139 and 1140. Without it, 1000 is already wide
// enough and 959 is not, so the same width of 1000 gives both places depending on the list.
INSTANTIATE_TEST_SUITE_P(Cases, OriginalPlace,
    ::testing::Values(PlaceCase { "InlineWithTheListAt1000", 1000, true, TranscriptLayout::Original::below, 0 },
        PlaceCase { "BesideWithoutTheListAt1000", 1000, false, TranscriptLayout::Original::beside, 260 },
        PlaceCase { "BesideAt1140", 1140, true, TranscriptLayout::Original::beside, 280 },
        PlaceCase { "InlineAt959", 959, false, TranscriptLayout::Original::below, 0 },
        PlaceCase { "InlineWithTheListAt1139", 1139, true, TranscriptLayout::Original::below, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

class OriginalAfterSave : public WorkspaceTranscriptTest, public ::testing::WithParamInterface<PlaceCase> { };

TEST_P(OriginalAfterSave, StaysWhereItWas)
{
    const PlaceCase& c = GetParam();
    make({ c.width, c.historyVisible, true });
    ASSERT_EQ(transcript->originalPlace(), c.place);
    // Below the text the saved fix's banner moves both, so the panel is measured from the text.
    QWidget* from = c.place == TranscriptLayout::Original::below ? child<QWidget>("cleanup-label") : transcript.get();
    // Gives the panel's offset from the chosen widget, once pending layout work has run. If a
    // banner pushes the label from 100 to 140 and the panel from 400 to 440, the offset stays 300.
    // The starting widget is looked up once, so it has to survive the save and setRow. A missing
    // panel gives an empty value.
    const auto panelAt = [this, from] {
        runUntilIdle();
        auto* panel = transcript->findChild<TranscriptOriginalPanel*>();
        return panel ? std::optional(panel->mapTo(transcript.get(), QPoint()) - from->mapTo(transcript.get(), QPoint()))
                     : std::nullopt;
    };
    const auto before = panelAt();
    // Two empty values would compare equal, so without this check a panel missing both times would
    // pass.
    ASSERT_TRUE(before);
    transcript->beginFix();
    save(QStringLiteral("I met Zebulon and Kwame today"));
    ASSERT_EQ(store->data().history.front().text, QStringLiteral("I met Zebulon and Kwame today"));
    // As the history page hands over the row when the library changed.
    transcript->setRow(store->data().history.front());
    EXPECT_EQ(panelAt(), before);
    // A panel built for the new row without removing the old one would show up here as a second.
    EXPECT_EQ(transcript->findChildren<TranscriptOriginalPanel*>().size(), 1);
    const auto dividers = transcript->findChildren<HairlineDivider*>();
    EXPECT_EQ(std::count_if(dividers.begin(), dividers.end(), [](QWidget* line) { return !line->isHidden(); }), 1)
        << "one line parts the original from the text";
}

INSTANTIATE_TEST_SUITE_P(Cases, OriginalAfterSave,
    ::testing::Values(PlaceCase { "Beside", 1200, false, TranscriptLayout::Original::beside, 280 },
        PlaceCase { "Below", 1000, true, TranscriptLayout::Original::below, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTranscriptTest, ClosingTheOriginalReturnsFocusToItsToggle)
{
    make({ 1200, false, true });
    // Starts as true so that false proves the signal came. The click just asks: the panel goes
    // when the host answers with setView.
    bool asked = true;
    QObject::connect(transcript.get(), &WorkspaceTranscript::originalVisibleRequested,
        [&](bool visible) { asked = visible; });
    // A widget reports focus only while its window is active, so the check on the toggle needs
    // this.
    QApplication::setActiveWindow(transcript.get());
    transcript->findChild<TranscriptOriginalPanel*>()->closeButton().click();
    EXPECT_FALSE(asked);
    transcript->setView({ 1200, false, false });
    EXPECT_TRUE(child<QToolButton>("transcript-original")->hasFocus());
    // No event loop runs after setView, so the panel must have left the view by the time that call
    // returns.
    EXPECT_EQ(transcript->findChild<TranscriptOriginalPanel*>(), nullptr);
}

TEST_F(WorkspaceTranscriptTest, OnlyAFinishedDictationOfTheHistoryOffersAFix)
{
    // This row has no cleanup state and is not put in the store, and the label calls it imported.
    CaptureResult imported { QUuid::createUuid(), QStringLiteral("From a backup"), clock.date() };
    make({}, imported);
    EXPECT_FALSE(shown("edit-dictation"));
    EXPECT_EQ(child<QLabel>("cleanup-label")->text(), QStringLiteral("Imported"));

    // A copy of the stored row with the same id, so just the cleanup state sets it apart from the
    // dictation that offers a fix.
    CaptureResult pending = row;
    pending.cleanupState = QStringLiteral("pending");
    store->upsertCapture(pending, false);
    make({}, pending);
    EXPECT_FALSE(shown("edit-dictation"));
    EXPECT_EQ(child<QLabel>("cleanup-label")->text(), QStringLiteral("Original kept · cleanup did not finish"));
}

TEST_F(WorkspaceTranscriptTest, TheActionsMenuDeletesTheDictation)
{
    make();
    auto* actions = child<QToolButton>("transcript-actions");
    EXPECT_EQ(actions->accessibleName(), QStringLiteral("Dictation actions"));
    ASSERT_EQ(actions->menu()->actions().size(), 1);
    // The menu action does not delete by itself. It opens a confirmation, whose button is found by
    // its text, and the entry leaves the store after that click and a run of the event loop. The
    // removal callback is then expected exactly once.
    actions->menu()->actions().front()->trigger();
    auto* removal = transcript->findChild<HistoryRemovalButton*>();
    ASSERT_NE(removal->confirmation(), nullptr);
    for (QAbstractButton* button : removal->confirmation()->buttons()) {
        if (button->text() == HistoryRemovalButton::deleteButton)
            button->click();
    }
    runUntilIdle();
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(removals, 1);
}

} // namespace
} // namespace cantomelle::test
