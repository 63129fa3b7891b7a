/*
 * Drives the sheet that writes, reviews, approves and deletes one context entry, over a
 * PersonalContextModel and a scripted capture history. A test that needs a stored entry plants it
 * as a file first; open() then loads the model and shows the editor on it. Controls are reached by
 * object name, and results are read both from the widgets and from the model's document. The model
 * works asynchronously, so steps that start it are followed by a run of the event loop. Time comes
 * from a manual clock, which makes expiry dates exact.
 */
#include "../ScriptedContextHistory.h"
#include "context/ContextHistorySnapshot.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextEntryEditor.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/ContextSourcePicker.h"
#include "runtime/JsonCoding.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Seconds in a day; the clock's dates are plain seconds too.
constexpr double kDay = 86'400;

// Sets only the id, text and creation time; the other fields keep their defaults.
CaptureResult record(const QString& text, double createdAt)
{
    CaptureResult made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.createdAt = createdAt;
    return made;
}

class ContextEntryEditorTest : public test::ManualClockTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the record times below are taken from its clock.
        test::ManualClockTest::SetUp();
        source = record(QStringLiteral("I like short replies."), clock.date() - 100);
        other = record(QStringLiteral("Keep it brief."), clock.date() - 50);
        // Newest first: `other` is 50 seconds old and `source` 100. Tests rely on this order when
        // they take front() or back().
        history.recent = { other, source };
    }
    void TearDown() override
    {
        // The editor was built over *model, so it is destroyed before the model, and both go
        // before the base fixture's teardown.
        editor.reset();
        model.reset();
        test::ManualClockTest::TearDown();
    }
    // A stored entry resting on `source`, approved until `expiresAt` when given.
    ContextEntry plant(std::optional<double> expiresAt = std::nullopt)
    {
        // The revision keeps its default, which is why one successful save of this entry is later
        // expected to give revision 2.
        ContextEntry entry;
        entry.id = QUuid::createUuid();
        entry.text = QStringLiteral("Prefers short replies.");
        entry.sources = { ContextHistorySnapshot::reference(source) };
        // The 1 is the revision the approval covers, and the review lies ten days back, so
        // `expiresAt` may be in the past and still follow the review.
        if (expiresAt)
            entry.approval = ContextApproval { 1, clock.date() - 10 * kDay, *expiresAt };
        // Writes the file behind the model's back, so a test must call this before open() for the
        // model to load the entry.
        folder.write(QStringLiteral("personal-context.json"),
            PersonalContextFile::encode(PersonalContext { 1, { entry } }));
        return entry;
    }
    // Without an entry the editor starts a new one. The model is fully loaded before the editor is
    // built on it.
    ContextEntryEditor& open(std::optional<ContextEntry> entry = std::nullopt)
    {
        model = std::make_unique<PersonalContextModel>(history);
        test::waitFor(model->load());
        editor = std::make_unique<ContextEntryEditor>(*model, history, std::move(entry));
        editor->show();
        test::runUntilIdle();
        return *editor;
    }
    // The default type is enough for checks such as isEnabled() on a mixed set of controls. The
    // result is null when no child has both this name and this type.
    template <class T = QWidget> T* find(const char* name) const
    {
        return editor->findChild<T*>(QString::fromLatin1(name));
    }
    // Replaces the whole statement rather than adding to it.
    void type(const QString& text) { find<QPlainTextEdit>("context.statement")->setPlainText(text); }
    // Returns once the event loop is idle, which is not always the end of the save: with a read
    // delay set, the save is still waiting for the clock.
    void runSave()
    {
        editor->save();
        test::runUntilIdle();
    }
    // Null while no box exists. With several boxes it returns just one of them, which need not be
    // the visible one.
    QMessageBox* confirmation() const { return editor->findChild<QMessageBox*>(QStringLiteral("confirmation")); }
    // Matches the button by its exact text; a text that fits no button clicks nothing.
    static void answer(QMessageBox* box, const QString& choice)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == choice)
                button->click();
        }
    }

    // Declared first and so destroyed last, which keeps the warning expected while the widgets
    // below are torn down.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::TemporaryFolder folder;
    // Takes its path from `folder`, so it must stay declared after it.
    test::ScriptedContextHistory history { folder.file(QStringLiteral("mac-library.json")) };
    CaptureResult source;
    CaptureResult other;
    std::unique_ptr<PersonalContextModel> model;
    std::unique_ptr<ContextEntryEditor> editor;
};

// One row of the mode table: how the editor is brought into a state, then the texts and control
// states expected there.
struct ModeCase {
    const char* name;
    enum { fresh, typed, saved, edited, approved } state;
    const char* title;
    const char* heading;
    const char* status;
    bool save;
    bool consent;
    bool deleteShown;
};

class ContextEntryEditorModes : public ContextEntryEditorTest, public ::testing::WithParamInterface<ModeCase> { };

// Fresh and typed start without a stored entry; the other states open a planted one. Saving needs
// a change, while consent needs a stored entry without changes, so no row has both enabled.
TEST_P(ContextEntryEditorModes, ShowTheirTextsAndEnableTheirControls)
{
    const ModeCase& row = GetParam();
    if (row.state == ModeCase::fresh || row.state == ModeCase::typed) {
        open();
        if (row.state == ModeCase::typed) {
            type(QStringLiteral("I write short replies."));
            // Text alone would not complete the typed case; it gets a source as well before Save
            // is expected to be enabled.
            editor->acceptSources({ source });
        }
    } else {
        // The argument is evaluated before open() runs, so the file is in place when the model
        // loads.
        open(plant(row.state == ModeCase::approved ? std::optional(clock.date() + 5 * kDay) : std::nullopt));
        if (row.state == ModeCase::edited)
            type(QStringLiteral("Prefers shorter replies."));
    }
    EXPECT_EQ(editor->sheet().title(), QString::fromUtf8(row.title));
    EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(row.title));
    EXPECT_TRUE(editor->findChild<QLabel*>() != nullptr);
    EXPECT_EQ(find<QLabel>("context.status")->text(), QString::fromUtf8(row.status));
    EXPECT_EQ(find<QPushButton>("context.saveDraft")->isEnabled(), row.save);
    EXPECT_EQ(find<QCheckBox>("context.reviewConsent")->isEnabled(), row.consent);
    EXPECT_EQ(find<QPushButton>("context.deleteEntry")->isVisible(), row.deleteShown);
    // Holds in every row, because no row ticks the consent.
    EXPECT_FALSE(find<QPushButton>("context.approve")->isEnabled());
    EXPECT_EQ(find<QLabel>("context.reviewLine")->isVisible(), row.state == ModeCase::approved);
    // The heading is looked up by its text among all labels, since the test knows no object name
    // for it.
    bool headingShown = false;
    for (QLabel* label : editor->findChildren<QLabel*>())
        headingShown = headingShown || label->text() == QString::fromUtf8(row.heading);
    EXPECT_TRUE(headingShown);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ContextEntryEditorModes,
    ::testing::Values(
        ModeCase { "fresh", ModeCase::fresh, "New context entry", "Keep what matters.",
            "Draft \u00B7 not approved for export", false, false, false },
        ModeCase { "typed", ModeCase::typed, "New context entry", "Keep what matters.",
            "Draft \u00B7 not approved for export", true, false, false },
        ModeCase { "saved", ModeCase::saved, "Review context", "Make it true to you.", "Saved on this device", false, true,
            true },
        ModeCase { "edited", ModeCase::edited, "Review context", "Make it true to you.",
            "Draft \u00B7 not approved for export", true, false, true },
        ModeCase { "approved", ModeCase::approved, "Review context", "Make it true to you.", "Saved on this device", false,
            true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The limit counts UTF-8 bytes, not characters.
TEST_F(ContextEntryEditorTest, EightKilobytesOfMultiByteTextSaveAndOneByteMoreDoesNot)
{
    open();
    editor->acceptSources({ source });
    // U+00E9 takes two bytes in UTF-8, so 4096 of them make exactly 8192 bytes, which still fits.
    type(QString(4096, QChar(0x00E9)));
    EXPECT_TRUE(find<QPushButton>("context.saveDraft")->isEnabled());
    EXPECT_FALSE(find<QLabel>("context.tooLong")->isVisible());
    // One ASCII letter brings the text to 8193 bytes.
    type(QString(4096, QChar(0x00E9)) + QLatin1Char('a'));
    EXPECT_FALSE(find<QPushButton>("context.saveDraft")->isEnabled());
    EXPECT_TRUE(find<QLabel>("context.tooLong")->isVisible());
    // The text that is too long stays whole in the field: 4096 + 1 characters, nothing cut off.
    EXPECT_EQ(find<QPlainTextEdit>("context.statement")->toPlainText().size(), 4097);
}

// Walks one sheet through its whole life: new, saved, then approved, without reopening it.
TEST_F(ContextEntryEditorTest, SavingANewEntryKeepsTheSheetAndApprovingMarksItReviewed)
{
    open();
    type(QStringLiteral("I write short replies."));
    editor->acceptSources({ source });
    runSave();
    ASSERT_TRUE(editor->savedEntry());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->sheet().title(), QStringLiteral("Review context"));
    EXPECT_EQ(find<QLabel>("context.status")->text(), QStringLiteral("Saved on this device"));
    EXPECT_TRUE(find<QPushButton>("context.deleteEntry")->isVisible());

    // Approve stays disabled until this box is ticked, and click() on a disabled button does
    // nothing, so the approval below also proves that the tick enabled it.
    find<QCheckBox>("context.reviewConsent")->click();
    EXPECT_TRUE(editor->reviewed());
    editor->setExpiresAt(clock.date() + 3 * kDay);
    EXPECT_TRUE(editor->reviewed()) << "the expiry does not untick the consent";
    find<QPushButton>("context.approve")->click();
    test::runUntilIdle();
    ASSERT_TRUE(editor->savedEntry()->approval);
    EXPECT_EQ(editor->savedEntry()->approval->expiresAt, clock.date() + 3 * kDay);
    EXPECT_EQ(editor->mode(), ContextEntryEditor::Mode::approved);
    // The tick is used up by the approval; another review needs a new one.
    EXPECT_FALSE(editor->reviewed());
    // Approving updates the saved entry instead of adding a second one.
    EXPECT_EQ(model->document().entries.size(), 1u);
}

// Consent applies to what was on screen when it was given, so a change to the section or the
// sources takes it back.
TEST_F(ContextEntryEditorTest, EditsAndSourceChangesUntickTheConsent)
{
    open(plant());
    find<QCheckBox>("context.reviewConsent")->click();
    ASSERT_TRUE(editor->reviewed());
    // The signal is emitted by hand because QComboBox sends activated() only for a user's choice,
    // not for setCurrentIndex().
    Q_EMIT find<QComboBox>("context.section")->activated(2);
    EXPECT_FALSE(editor->reviewed());
    // Going back to the stored section leaves nothing unsaved, so the mode is `saved` again and
    // the box can be ticked once more.
    Q_EMIT find<QComboBox>("context.section")->activated(0);
    EXPECT_EQ(editor->mode(), ContextEntryEditor::Mode::saved);
    find<QCheckBox>("context.reviewConsent")->click();
    // Even accepting the same source again unticks the box.
    editor->acceptSources({ source });
    EXPECT_FALSE(editor->reviewed());
}

// The old expiry, a day ago, is not offered again: the field starts at now plus 30 days, while the
// review line still tells of the past review.
TEST_F(ContextEntryEditorTest, AnExpiredApprovalOpensOnThirtyDaysAheadAndKeepsItsPastReviewLine)
{
    const double expired = clock.date() - kDay;
    open(plant(expired));
    EXPECT_EQ(editor->expiresAt(), clock.date() + 30 * kDay);
    EXPECT_TRUE(find<QLabel>("context.reviewLine")->isVisible());
    EXPECT_TRUE(find<QLabel>("context.reviewLine")->text().startsWith(QStringLiteral("Reviewed ")));
    EXPECT_TRUE(find<QLabel>("context.reviewLine")->text().contains(QStringLiteral(". Expires ")));
}

TEST_F(ContextEntryEditorTest, AnUnavailableSourceLeavesTheListEmptyUntilNewSourcesAreChosen)
{
    const ContextEntry entry = plant();
    // The planted entry refers to `source`, which the history no longer holds.
    history.recent = { other };
    open(entry);
    EXPECT_EQ(editor->sourceError(),
        QStringLiteral("A source is unavailable. Choose current sources before saving or reviewing this entry."));
    EXPECT_TRUE(editor->records().empty());
    EXPECT_EQ(find<QPushButton>("context.chooseSources")->text(), QStringLiteral("Choose"));
    EXPECT_FALSE(find<QCheckBox>("context.reviewConsent")->isEnabled());
    editor->acceptSources({ other });
    EXPECT_FALSE(editor->sourceError());
    runSave();
    // Replacing the source counts as an edit: revision 1 becomes 2, and the stored entry has no
    // approval.
    EXPECT_EQ(model->document().entries.front().revision, 2);
    EXPECT_FALSE(model->document().entries.front().approval);
}

TEST_F(ContextEntryEditorTest, ASourceThatChangedBeforeTheSaveWritesNothing)
{
    open();
    type(QStringLiteral("I write short replies."));
    editor->acceptSources({ source });
    // back() is `source`. Its text changes after the editor accepted it, so the record no longer
    // matches what was chosen.
    history.recent.back().text = QStringLiteral("Changed meanwhile.");
    runSave();
    EXPECT_FALSE(editor->savedEntry());
    EXPECT_TRUE(model->document().entries.empty());
    EXPECT_EQ(find<QLabel>("context.editorError")->text(),
        QStringLiteral("A source changed or was removed. Open the entry, review its sources and save it again."));
}

TEST_F(ContextEntryEditorTest, ClosingWithChangesAsksAndEscapeAsksToo)
{
    open();
    find<QPushButton>("context.closeEditor")->click();
    EXPECT_FALSE(editor->isVisible()) << "nothing typed closes at once";
    open();
    type(QStringLiteral("x"));
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->text(), QStringLiteral("Discard unsaved changes?"));
    // Rejecting the question keeps the editor open with its text.
    confirmation()->reject();
    test::runUntilIdle();
    EXPECT_TRUE(editor->isVisible());
    // A widget gets real keyboard focus only inside the active window.
    QApplication::setActiveWindow(editor.get());
    auto* statement = find<QPlainTextEdit>("context.statement");
    statement->setFocus();
    QTest::keyClick(statement, Qt::Key_Return);
    EXPECT_EQ(statement->toPlainText().count(QLatin1Char(0x0A)), 1) << "Return in the statement is a new line";
    QTest::keyClick(statement, Qt::Key_Escape);
    QMessageBox* asked = nullptr;
    // The box dismissed earlier may still be a child of the editor, so the visible one is picked.
    for (QMessageBox* box : editor->findChildren<QMessageBox*>())
        asked = box->isVisible() ? box : asked;
    ASSERT_NE(asked, nullptr);
    answer(asked, QStringLiteral("Discard changes"));
    test::runUntilIdle();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(ContextEntryEditorTest, WhileTheModelWorksEveryControlWaitsAndTheSheetStays)
{
    open(plant());
    type(QStringLiteral("Prefers shorter replies."));
    // The save has to read the history, and this holds the read for one second of manual time,
    // leaving the model busy for the checks below.
    history.readDelay = Seconds(1);
    runSave();
    ASSERT_TRUE(model->busy());
    EXPECT_EQ(find<QPushButton>("context.saveDraft")->text(), QStringLiteral("Saving\u2026"));
    for (const char* name : { "context.saveDraft", "context.closeEditor", "context.chooseSources", "context.revoke",
             "context.reviewExpires", "context.reviewConsent", "context.approve", "context.deleteEntry" })
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    // Neither way of closing works during a save, and neither asks about unsaved changes.
    editor->close();
    editor->reject();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(confirmation(), nullptr);
    // Passing the delay lets the held save finish, which takes the entry from revision 1 to 2.
    clock.advance(Seconds(1));
    test::runUntilIdle();
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(editor->savedEntry()->revision, 2);
    EXPECT_TRUE(find<QPushButton>("context.closeEditor")->isEnabled());
}

TEST_F(ContextEntryEditorTest, ARefusedDeleteKeepsTheSheetWithTheModelsMessage)
{
    const ContextEntry entry = plant();
    open(entry);
    // Another window changed the file meanwhile.
    ContextEntry other = entry;
    // The id and revision stay the same. The text alone differs from what the model loaded, and
    // that is enough to refuse the delete.
    other.text = QStringLiteral("Changed elsewhere.");
    folder.write(QStringLiteral("personal-context.json"), PersonalContextFile::encode(PersonalContext { 1, { other } }));
    editor->askToDelete();
    answer(confirmation(), QStringLiteral("Delete entry"));
    test::runUntilIdle();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(find<QLabel>("context.editorError")->text(),
        QStringLiteral("Personal Context changed in another window. Reload before editing again."));
    // After the conflict, saving is blocked as well, so the other window's change is not
    // overwritten.
    EXPECT_FALSE(find<QPushButton>("context.saveDraft")->isEnabled());
}

TEST_F(ContextEntryEditorTest, DeletingTheEntryClosesTheSheet)
{
    open(plant());
    editor->askToDelete();
    answer(confirmation(), QStringLiteral("Delete entry"));
    test::runUntilIdle();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(model->document().entries.empty());
}

TEST_F(ContextEntryEditorTest, TheLayoutStacksBelowItsWideWidth)
{
    open();
    editor->resize(900, 740);
    test::runUntilIdle();
    EXPECT_TRUE(editor->wideLayout());
    // A widget cannot be resized below its minimum size, so the minimum is lifted before the
    // narrow width is tried.
    editor->setMinimumSize(0, 0);
    editor->resize(700, 740);
    test::runUntilIdle();
    EXPECT_FALSE(editor->wideLayout());
}

TEST_F(ContextEntryEditorTest, ChooseOpensThePickerOnTheCurrentSources)
{
    open();
    editor->acceptSources({ source });
    find<QPushButton>("context.chooseSources")->click();
    test::runUntilIdle();
    ASSERT_NE(editor->picker(), nullptr);
    EXPECT_EQ(editor->picker()->selected(), std::set { source.id });
    editor->picker()->toggleSource(other.id);
    editor->picker()->confirmSelection();
    test::runUntilIdle();
    ASSERT_EQ(editor->records().size(), 2u);
    // `other` was ticked second but comes first, as it does in the history, so the result does not
    // follow the order of ticking.
    EXPECT_EQ(editor->records().front().id, other.id);
}

} // namespace
