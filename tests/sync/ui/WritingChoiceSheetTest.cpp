/*
 * Drives a WritingChoiceSheet through its child widgets and checks which rows can be picked, what
 * the confirmation says and which decision reaches the model's side. The sheet gets its calls from
 * callsOver, whose coroutines read and write one shared Answers object: a test sets the outcome
 * there first, clicks, then reads back the recorded selections. The sheet is found by object names
 * and visible texts, so those strings are part of what is tested. Answers arrive through
 * coroutines, which is why tests pump events with processEventsUntil before looking at an outcome.
 * The fixture switches library sync on before each test.
 */
#include "sync/ui/WritingChoiceSheet.h"
#include "runtime/JsonCoding.h"
#include "runtime/OneShot.h"
#include "support/Warnings.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "sync/ui/SyncChoiceRow.h"
#include "sync/ui/SyncValuePreviewText.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using Style = SyncValue::WritingStyle;
using Selection = WritingChoiceSheet::Selection;

namespace {

SyncValue styled(Style style)
{
    return SyncValue(SyncValue::WritingPreferences { style });
}

// Starts out purged and becomes active only when a style is given, so passing std::nullopt yields
// a record that exists but carries no value.
SyncRecord writingRecord(const QUuid& id, std::optional<Style> style)
{
    SyncRecord record { id, SyncValue::Kind::writingPreferences, 1, SyncRecord::Purged {} };
    if (style)
        record.state = SyncRecord::Active { styled(*style) };
    return record;
}

// Each call makes a fresh change id, while recordID ties the change to its record. The expected
// value matters for a removal, which has no value of its own: the sheet previews the expected one
// beside it.
SyncMutation writingChange(const QUuid& recordID, SyncMutation::Action action, std::optional<SyncValue> expected = {})
{
    SyncMutation change;
    change.id = QUuid::createUuid();
    change.recordID = recordID;
    change.kind = SyncValue::Kind::writingPreferences;
    change.action = std::move(action);
    change.expectedValue = std::move(expected);
    return change;
}

// What the sheet's calls answered and were asked.
struct Answers {
    // Left empty, it makes the load fail; see answerReview.
    std::optional<SyncWritingChoiceReview> review;
    bool result = true;
    // When set, answerChoice records the selection and then waits on the gate, which lets a test
    // look at the sheet between the request and its answer.
    bool holding = false;
    OneShot<> gate;
    // Pause choices and style choices land in the same list in call order, so its size is the
    // number of decisions sent.
    std::vector<Selection> asked;
};

// The co_return makes this a coroutine, so the throw is carried by the task and surfaces where the
// sheet awaits it, not at the call. The pointer is taken by value to keep the answers alive in the
// coroutine's frame.
QCoro::Task<SyncWritingChoiceReview> answerReview(std::shared_ptr<Answers> answers)
{
    if (!answers->review)
        throw std::runtime_error("writing.lock is held");
    co_return *answers->review;
}

QCoro::Task<bool> answerChoice(std::shared_ptr<Answers> answers, Selection selection)
{
    // Recorded before any waiting, so a test can see that the request was made while its answer is
    // still held back.
    answers->asked.push_back(selection);
    if (answers->holding) {
        const OneShot<> gate = answers->gate;
        co_await gate;
    }
    co_return answers->result;
}

// The lambdas are plain functions that hand their captured pointer on by value. Each coroutine
// thus owns its own reference and may outlive the sheet and these lambdas.
WritingChoiceCalls callsOver(const std::shared_ptr<Answers>& answers)
{
    return WritingChoiceCalls {
        .review = [answers] { return answerReview(answers); },
        .choose
        = [answers](SyncWritingChoiceReview, SyncWritingChoice choice) { return answerChoice(answers, choice); },
        .hold
        = [answers](SyncWritingChoiceReview, SyncWritingPauseChoice choice) { return answerChoice(answers, choice); },
    };
}

class WritingChoiceSheetTest : public SyncModelFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use the model. The bindings
        // are attached before the library scope is synced, and the wait ensures no test starts
        // with that sync still under way.
        SyncModelFixture::SetUp();
        window.resize(800, 760);
        window.show();
        model->useClient(clientWith({ SyncScope::library }));
        model->attachBindings(fake.bindings());
        test::waitFor(model->syncScopeNow(SyncScope::library));
    }

    void TearDown() override
    {
        // The sheet holds a reference to the model and is a child of the window, which lives until
        // the fixture is destroyed. Deleting it here ends it before the base class tears down.
        // Deleting a null pointer is harmless when no sheet was opened or it has already gone.
        delete sheet.data();
        SyncModelFixture::TearDown();
    }

public:
    SyncModel& syncModel() const { return *model; }

    WritingChoiceSheet& openWith(SyncWritingChoiceReview review)
    {
        // Any earlier sheet goes first, so a test may call this repeatedly and the lookups see
        // only the current one. References and row pointers from the earlier sheet are dead
        // afterwards.
        delete sheet.data();
        sheet = new WritingChoiceSheet(*model, callsOver(answers), std::move(review), &window);
        sheet->open();
        return *sheet;
    }

    // Records are keyed by id, so the order of the argument does not decide the order of the rows.
    // The device's own style is fixed to email, which differs from the styles the tests put in
    // records.
    static SyncWritingChoiceReview review(std::vector<SyncRecord> records, bool keptOnDevice = false)
    {
        SyncWritingChoiceReview made;
        for (SyncRecord& record : records)
            made.records.emplace(record.id, record);
        made.local.value = styled(Style::email);
        made.local.keptOnDevice = keptOnDevice;
        return made;
    }

    SyncChoiceRow* row(const QString& identifier) const { return sheet->findChild<SyncChoiceRow*>(identifier); }
    // The selectable rows, top to bottom, by identifier.
    std::vector<QString> rowNames() const
    {
        std::vector<QString> names;
        // Children come back in the order they were added, which stands for top to bottom here.
        // Hidden rows are included as well.
        for (SyncChoiceRow* found : sheet->findChildren<SyncChoiceRow*>())
            names.push_back(found->objectName());
        return names;
    }
    std::vector<QString> enabledRows() const
    {
        std::vector<QString> names;
        for (SyncChoiceRow* found : sheet->findChildren<SyncChoiceRow*>()) {
            // A widget also counts as disabled when a parent is, so this holds whether the sheet
            // turns off single rows or a container around them.
            if (found->isEnabled())
                names.push_back(found->objectName());
        }
        return names;
    }
    QPushButton& confirm() const { return *sheet->findChild<QPushButton*>(QStringLiteral("sync.writing.confirm")); }
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* candidate : sheet->findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    bool shows(const QString& text) const
    {
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            // Visibility is asked relative to the sheet, so a label hidden inside it does not
            // count, while the state of the window around it plays no part.
            if (label->text() == text && label->isVisibleTo(sheet))
                return true;
        }
        return false;
    }
    bool showsNamed(const QString& identifier) const
    {
        QWidget* found = sheet->findChild<QWidget*>(identifier);
        // A missing widget counts as not shown, so this can be polled before the widget exists.
        return found && found->isVisibleTo(sheet);
    }
    QMessageBox* alert() const { return sheet->findChild<QMessageBox*>(); }
    // A failed assertion here returns from this helper only; the calling test carries on with its
    // next line.
    void apply()
    {
        confirm().click();
        ASSERT_TRUE(alert());
        alert()->findChild<QPushButton*>(QStringLiteral("sync.writing.apply"))->click();
    }

    // The alerts ask the offscreen platform for their sizes.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    QWidget window;
    FakeSyncBindings fake;
    // Shared, because a coroutine still waiting on the gate may need it after the sheet is
    // deleted.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    // Turns null by itself when the sheet is deleted, which is how tests notice that the sheet
    // closed and removed itself.
    QPointer<WritingChoiceSheet> sheet;
};

// This id sorts before kSecond (0a against 0b), which the expected row order relies on.
const QUuid kFirst { QStringLiteral("{0a000000-0000-4000-8000-000000000001}") };
const QUuid kSecond { QStringLiteral("{0b000000-0000-4000-8000-000000000002}") };

QString cloudRow(const QUuid& id)
{
    return QStringLiteral("sync.writing.cloud.") + uuidString(id);
}

TEST_F(WritingChoiceSheetTest, WhichRowsShowAndWhichAreOn)
{
    const QString device = QStringLiteral("sync.writing.device");
    const QString pauseDevice = QStringLiteral("sync.writing.pause.device");
    const QString pauseSaved = QStringLiteral("sync.writing.pause.saved");
    SyncWritingChoiceReview recovering = review({ writingRecord(kFirst, Style::notes) });
    recovering.adoption = SyncRemoteAdoption {};
    recovering.adoption->supersededWritingRevisions = sync::UuidMap<qint64> {};
    SyncWritingChoiceReview recoveringSaved = recovering;
    recoveringSaved.adoption->chosenWritingStyle = Style::social;
    // Passed in reverse id order on purpose of the row check: the purged kFirst must still come
    // out first. The unsent put on kFirst adds a draft row, while the removal on kSecond adds none
    // and appears only as text.
    SyncWritingChoiceReview drafts
        = review({ writingRecord(kSecond, Style::notes), writingRecord(kFirst, std::nullopt) });
    const SyncMutation put = writingChange(kFirst, SyncMutation::Put { styled(Style::message) });
    drafts.conflicts.emplace(kFirst, put);
    drafts.conflicts.emplace(kSecond, writingChange(kSecond, SyncMutation::Delete {}, styled(Style::light)));
    const QString draftRow = QStringLiteral("sync.writing.draft.") + uuidString(kFirst);

    struct Case {
        const char* name;
        SyncWritingChoiceReview shown;
        std::vector<QString> rows;
        std::vector<QString> enabled;
    };
    // The device row is on only when there is a real alternative and nothing is kept yet. With two
    // records it is on if keptOnDevice is false and off if true; with one record it stays off
    // either way. In recovery only the pause rows are on, and the saved one needs a chosen style.
    const Case cases[] = {
        { "nothing to choose: only the device row, off", review({}), { device }, {} },
        { "one synced style replacing a kept one", review({ writingRecord(kFirst, Style::notes) }, true),
            { device, cloudRow(kFirst) }, { cloudRow(kFirst) } },
        { "one synced style, nothing kept: nothing to choose", review({ writingRecord(kFirst, Style::notes) }),
            { device, cloudRow(kFirst) }, {} },
        { "two synced styles (one purged) and an unsent style, in id order", drafts,
            { device, cloudRow(kFirst), cloudRow(kSecond), draftRow },
            { device, cloudRow(kFirst), cloudRow(kSecond), draftRow } },
        { "two synced styles with one kept on this device",
            review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) }, true),
            { device, cloudRow(kFirst), cloudRow(kSecond) }, { cloudRow(kFirst), cloudRow(kSecond) } },
        { "recovery without a saved style", recovering, { device, cloudRow(kFirst), pauseDevice }, { pauseDevice } },
        { "recovery with a saved style", recoveringSaved, { device, cloudRow(kFirst), pauseDevice, pauseSaved },
            { pauseDevice, pauseSaved } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.shown);
        EXPECT_EQ(rowNames(), c.rows);
        EXPECT_EQ(enabledRows(), c.enabled);
        EXPECT_FALSE(confirm().isEnabled()) << "nothing selected yet";
        EXPECT_EQ(shows(QStringLiteral("Kept on this device · not uploaded")), c.shown.local.keptOnDevice);
        EXPECT_FALSE(shows(QStringLiteral("Library sync is paused. Enable it on the Sync screen to review synced "
                                          "choices. Your kept style will stay on this device until you explicitly "
                                          "replace it.")));
    }
    // The loop left the last case's sheet open, so the drafts are opened again for the text
    // checks.
    openWith(drafts);
    EXPECT_TRUE(shows(QStringLiteral("Unsent removal")));
    EXPECT_TRUE(shows(syncValuePreviewText(styled(Style::light))));
    EXPECT_EQ(row(cloudRow(kFirst))->accessibleDescription(), syncValuePreviewText(std::nullopt))
        << "a purged style shows as absent";
}

TEST_F(WritingChoiceSheetTest, WithLibrarySyncOffEveryRowAndTheConfirmButtonAreOff)
{
    SyncWritingChoiceReview shown
        = review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) });
    shown.adoption = SyncRemoteAdoption {};
    shown.adoption->supersededWritingRevisions = sync::UuidMap<qint64> {};
    openWith(shown);
    // The task is kept rather than awaited, so the next check runs while the pause is still
    // pending; finish then brings it to its end for the second check.
    QCoro::Task<void> pausing = syncModel().pauseScope(SyncScope::library);
    EXPECT_TRUE(enabledRows().empty()) << "an unconfirmed pause";
    finish(pausing);
    EXPECT_TRUE(enabledRows().empty()) << "library off";
    EXPECT_FALSE(confirm().isEnabled());
    EXPECT_TRUE(shows(QStringLiteral("Library sync is paused. Enable it on the Sync screen to review synced choices. "
                                     "Your kept style will stay on this device until you explicitly replace it.")));
}

TEST_F(WritingChoiceSheetTest, ASingleSyncedStyleIsAdoptedOnceAndTheSheetSaysSo)
{
    // The kept flag is what makes the lone synced row selectable; without it there would be
    // nothing to click.
    openWith(review({ writingRecord(kFirst, Style::notes) }, true));
    row(cloudRow(kFirst))->click();
    EXPECT_TRUE(row(cloudRow(kFirst))->isChecked());
    EXPECT_EQ(confirm().text(), QStringLiteral("Use synced style…"));
    confirm().click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Use this writing style?"));
    const QString preview = syncValuePreviewText(styled(Style::notes));
    EXPECT_EQ(alert()->informativeText(),
        QStringLiteral("Replace this device’s held style with ") + preview
            + QStringLiteral(". This does not change the cloud copy."));
    alert()->findChild<QPushButton*>(QStringLiteral("sync.writing.apply"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return showsNamed(QStringLiteral("sync.writing.done")); }));
    ASSERT_EQ(answers->asked.size(), 1u);
    EXPECT_EQ(answers->asked[0], Selection(SyncWritingChoice::cloud(kFirst)));
    EXPECT_EQ(
        sheet->findChild<QLabel*>(QStringLiteral("sync.writing.title"))->text(), QStringLiteral("Writing style saved"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sync.writing.result"))->text(),
        QStringLiteral("This device now uses the reviewed synced style. Cloud data is unchanged."));
    EXPECT_TRUE(shows(preview));
    EXPECT_FALSE(showsNamed(QStringLiteral("sync.writing.confirm")));
    sheet->findChild<QPushButton*>(QStringLiteral("sync.writing.done"))->click();
    // The sheet goes away through the event loop, not within the click, hence the wait for the
    // pointer to turn null.
    EXPECT_TRUE(processEventsUntil([&] { return !sheet; }));
}

TEST_F(WritingChoiceSheetTest, AKeptStyleWithAPauseIsHeldAndNamedSo)
{
    SyncWritingChoiceReview shown = review({ writingRecord(kFirst, Style::notes) });
    shown.adoption = SyncRemoteAdoption {};
    shown.adoption->supersededWritingRevisions = sync::UuidMap<qint64> {};
    // Social differs from both the record's notes and the device's email, so the alert text proves
    // that the saved style is the one named.
    shown.adoption->chosenWritingStyle = Style::social;
    openWith(shown);
    row(QStringLiteral("sync.writing.pause.saved"))->click();
    EXPECT_EQ(confirm().text(), QStringLiteral("Keep style and pause…"));
    confirm().click();
    EXPECT_EQ(alert()->text(), QStringLiteral("Keep this style and pause library sync?"));
    EXPECT_EQ(alert()->informativeText(),
        QStringLiteral("Keep ") + syncValuePreviewText(styled(Style::social))
            + QStringLiteral(" on this device and pause dictionary, snippets and writing-style sync. No cloud copy is "
                             "changed. Automatic stays as it is."));
    alert()->findChild<QPushButton*>(QStringLiteral("sync.writing.apply"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return showsNamed(QStringLiteral("sync.writing.done")); }));
    // The selection holds a pause choice, which shows that the request went through hold and not
    // through choose.
    EXPECT_EQ(answers->asked, std::vector { Selection(SyncWritingPauseChoice::saved) });
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sync.writing.title"))->text(),
        QStringLiteral("Style kept on this device"));
}

TEST_F(WritingChoiceSheetTest, AFailureLeavesOnlyCancel)
{
    // The call completes normally with false here, a different failure from the throwing review.
    answers->result = false;
    openWith(review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) }));
    row(cloudRow(kSecond))->click();
    EXPECT_EQ(confirm().text(), QStringLiteral("Use this style…"));
    apply();
    ASSERT_TRUE(processEventsUntil([&] { return showsNamed(QStringLiteral("sync.writing.failed")); }));
    EXPECT_TRUE(enabledRows().empty());
    EXPECT_FALSE(confirm().isEnabled());
    EXPECT_TRUE(button(QStringLiteral("Cancel"))->isEnabled());
    // Clicks after the failure must send nothing: a disabled button ignores click(), so the count
    // stays at the one request made by apply().
    row(cloudRow(kFirst))->click();
    confirm().click();
    EXPECT_EQ(answers->asked.size(), 1u) << "one decision per sheet";
}

// A screen reader checks a row by its toggle action, which clicks nothing.
TEST_F(WritingChoiceSheetTest, ARowToggledByAScreenReaderIsTheChoice)
{
    openWith(review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) }));
    const auto toggle = [&](const QUuid& id) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(row(cloudRow(id)));
        ASSERT_TRUE(shown && shown->actionInterface());
        shown->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(kSecond);
    EXPECT_TRUE(row(cloudRow(kSecond))->isChecked());
    EXPECT_TRUE(confirm().isEnabled());
    toggle(kFirst);
    EXPECT_TRUE(row(cloudRow(kFirst))->isChecked());
    EXPECT_FALSE(row(cloudRow(kSecond))->isChecked());
    // Toggling a checked control would normally uncheck it; the rows act as one exclusive group in
    // which a choice, once made, can be moved but not cleared.
    toggle(kFirst);
    EXPECT_TRUE(row(cloudRow(kFirst))->isChecked()) << "the chosen row stays chosen";
    row(cloudRow(kFirst))->click();
    EXPECT_TRUE(row(cloudRow(kFirst))->isChecked()) << "a click on the chosen row too";
    apply();
    ASSERT_TRUE(processEventsUntil([&] { return answers->asked.size() == 1; }));
    EXPECT_EQ(answers->asked[0], Selection(SyncWritingChoice::cloud(kFirst)));
}

TEST_F(WritingChoiceSheetTest, ALateAnswerAfterANewSessionChangesNothing)
{
    answers->holding = true;
    openWith(review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) }));
    row(QStringLiteral("sync.writing.device"))->click();
    apply();
    ASSERT_TRUE(processEventsUntil([&] { return answers->asked.size() == 1; }));
    EXPECT_TRUE(enabledRows().empty()) << "attempted";
    EXPECT_TRUE(button(QStringLiteral("Cancel"))->isEnabled());
    // Dropping the client ends the session while the answer is pending, and the sheet must close
    // without waiting for it.
    syncModel().useClient(nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return !sheet; }));
    // Released only once the sheet is gone, so the late answer finds no sheet to update.
    answers->gate.complete();
}

TEST_F(WritingChoiceSheetTest, TheSheetLoadsItsOwnReviewOrSaysWhyNot)
{
    // Set before the sheet is built, since this constructor takes no review and the sheet has to
    // fetch one through the calls.
    answers->review = review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) });
    sheet = new WritingChoiceSheet(*model, callsOver(answers), &window);
    sheet->open();
    ASSERT_TRUE(processEventsUntil([&] { return row(cloudRow(kSecond)) != nullptr; }));
    // The device row and two cloud rows: nothing is kept on the device, so all three can be
    // picked.
    EXPECT_EQ(enabledRows().size(), 3u);
    delete sheet.data();

    // With no review to give, the next load throws, and the sheet must show its own message in
    // place of the exception's text.
    answers->review.reset();
    sheet = new WritingChoiceSheet(*model, callsOver(answers), &window);
    sheet->open();
    ASSERT_TRUE(processEventsUntil([&] {
        return shows(QStringLiteral("Writing choices could not load. Finish any pending requests, then try again."));
    }));
    EXPECT_FALSE(confirm().isEnabled());
    EXPECT_TRUE(button(QStringLiteral("Cancel"))->isEnabled());
}

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
TEST_F(WritingChoiceSheetTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CANTOMELLE_SCREENSHOTS is not set";
    SyncWritingChoiceReview shown
        = review({ writingRecord(kFirst, Style::notes), writingRecord(kSecond, Style::social) });
    // The unsent change, the recovery and its saved style are combined so that one picture shows
    // every kind of row.
    shown.conflicts.emplace(kFirst, writingChange(kFirst, SyncMutation::Put { styled(Style::message) }));
    shown.adoption = SyncRemoteAdoption {};
    shown.adoption->supersededWritingRevisions = sync::UuidMap<qint64> {};
    shown.adoption->chosenWritingStyle = Style::light;
    openWith(shown);
    row(cloudRow(kSecond))->click();
    ASSERT_TRUE(processEventsUntil([&] { return row(cloudRow(kSecond))->isVisible(); }));
    // The folder must already exist: filePath only joins the names, and a save that fails returns
    // false and fails the test.
    ASSERT_TRUE(sheet->grab().save(QDir(folder).filePath(QStringLiteral("writing-choice.png"))));
}

} // namespace
