/*
 * Checks the history settings: choosing how long to keep dictations, deleting one or all, retrying
 * an unfinished removal, and the lock on these while the recorder is at work. The tests fill the
 * store first, then build the controls or a single removal button on the fixture's store and
 * recorder and answer the dialogs by their button texts. Between an answer and its check the event
 * loop runs until idle, since the work goes on there. Failures are provoked in the archive
 * database itself.
 */
#include "../dictation/RecorderFixture.h"

#include "history/HistoryControls.h"
#include "history/HistoryRemovalButton.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Expected both in the alert and in the label that stays in the section.
const QString kPassSentence = QStringLiteral("History removal did not finish. Retry to finish removing local copies.");

class HistoryControlsTest : public RecorderTest {
protected:
    // The controls go before the store and recorder they were built on. The default locale holds
    // for the whole process, so the German one set by a test must not reach the next.
    void TearDown() override
    {
        controls.reset();
        runUntilIdle();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        RecorderTest::TearDown();
    }

    // Not done in SetUp, so that a test can first fill the store or change the locale.
    HistoryControls& make()
    {
        controls = std::make_unique<HistoryControls>(*store, *recorder);
        return *controls;
    }
    // Gives null when no child has that name and type, which is why the first test asserts its
    // pointers before using them.
    template <class T> T* child(const char* name) const { return controls->findChild<T*>(QString::fromLatin1(name)); }
    // Finds the label by its wording and returns null when there is none.
    QLabel* lockText() const
    {
        for (QLabel* label : controls->findChildren<QLabel*>()) {
            if (label->text() == HistoryControls::lockedText)
                return label;
        }
        return nullptr;
    }
    // Returns right after the click, since the handler may close the box whose buttons are being
    // walked. It has to return void for the ASSERT and FAIL macros.
    static void click(QMessageBox* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }
    // Sorted because the order of buttons in a message box follows the platform's style.
    static std::vector<QString> buttonTexts(const QMessageBox* box)
    {
        std::vector<QString> texts;
        for (QAbstractButton* button : box->buttons())
            texts.push_back(button->text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The age is in seconds before the fixture clock's present time, so 8 * 86'400.0 is eight days
    // old.
    CaptureResult dictation(const QString& text, double age = 0) const
    {
        CaptureResult capture { QUuid::createUuid(), text, clock.date() - age };
        capture.cleanupState = QStringLiteral("cleaned");
        return capture;
    }
    // Opens a connection of its own to the archive file and adds a trigger that aborts each
    // deletion of a history row; reading and inserting still work. The connection closes on
    // return, and the trigger stays in the file.
    void refuseArchiveDeletes() const
    {
        SQLite::Database db(QFile::encodeName(store->files().archive()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON history BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Needs refuseArchiveDeletes() to have run first, since dropping a trigger that does not exist
    // is an error.
    void allowArchiveDeletes() const
    {
        SQLite::Database db(QFile::encodeName(store->files().archive()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse");
    }

    // Dialogs shown offscreen.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    std::unique_ptr<HistoryControls> controls;
};

TEST_F(HistoryControlsTest, EveryChangeIsLockedWhileADictationRecords)
{
    make();
    auto* menu = child<QToolButton>("mac.retention");
    auto* deleteAll = child<QPushButton>("mac.history.deleteAll");
    auto* retry = child<QPushButton>("mac.history.retry");
    ASSERT_TRUE(menu && deleteAll && retry && lockText());
    EXPECT_TRUE(menu->isEnabled() && deleteAll->isEnabled() && retry->isEnabled());
    // Asks isHidden() because the controls are not shown here, and isVisible() is false for any
    // child of a window that is not shown.
    EXPECT_TRUE(lockText()->isHidden());

    startListening();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(deleteAll->isEnabled());
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_FALSE(lockText()->isHidden());
    // Calls the method directly, past the disabled menu, so the lock has to hold in the method
    // too.
    controls->chooseRetention(HistoryRetention::forever);
    deleteAll->click();
    runUntilIdle();
    EXPECT_FALSE(static_cast<HistoryRemovalButton*>(deleteAll)->confirmation()) << "a locked action does nothing";

    recorder->cancel(QStringLiteral("test"));
    // Waits for both flags, as the controls are expected to unlock only when the recorder neither
    // records nor is busy.
    pumpUntil([this] { return !recorder->recording() && !recorder->busy(); });
    EXPECT_TRUE(menu->isEnabled() && deleteAll->isEnabled());
    EXPECT_TRUE(lockText()->isHidden());
}

TEST_F(HistoryControlsTest, ALimitedRetentionIsAskedForEvenWhenInForce)
{
    // Eight days is past the seven-day limit chosen later but within thirty days.
    const CaptureResult old = dictation(QStringLiteral("Old"), 8 * 86'400.0);
    store->upsertCapture(old, false);
    store->upsertCapture(dictation(QStringLiteral("New")), false);
    make();
    auto* menu = child<QToolButton>("mac.retention");
    EXPECT_EQ(menu->text(), QStringLiteral("Keep all history"));
    ASSERT_EQ(menu->menu()->actions().size(), 4);
    EXPECT_EQ(menu->menu()->actions()[2]->text(), QStringLiteral("Keep for 30 days"));

    menu->menu()->actions()[2]->trigger();
    QMessageBox* box = controls->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Remove older history?"));
    EXPECT_EQ(box->informativeText(),
        QStringLiteral("Keep the last 30 days. Older dictations and their saved originals will be removed from this "
                       "computer. This cannot be undone without a backup."));
    EXPECT_EQ(buttonTexts(box),
        (std::vector<QString> { QStringLiteral("Apply and remove"), QStringLiteral("Keep current setting") }));
    click(box, QStringLiteral("Keep current setting"));
    runUntilIdle();
    EXPECT_FALSE(controls->proposed());
    // Declining leaves the setting in the store as it was; the menu's action alone only proposes
    // one.
    EXPECT_EQ(store->historyRetention(), HistoryRetention::forever);

    // The second round chooses the limit already in force and must be asked again. The first round
    // removes the eight-day-old entry, so one is left after both.
    for (int round = 0; round < 2; ++round) {
        controls->chooseRetention(HistoryRetention::sevenDays);
        click(controls->confirmation(), QStringLiteral("Apply and remove"));
        runUntilIdle();
        EXPECT_EQ(store->historyRetention(), HistoryRetention::sevenDays);
        EXPECT_EQ(menu->text(), QStringLiteral("Keep for 7 days"));
        EXPECT_EQ(store->data().history.size(), 1u);
    }
}

TEST_F(HistoryControlsTest, KeepingAllAppliesWithoutAskingAndALockedApplyOnlyClosesTheDialog)
{
    make();
    controls->chooseRetention(HistoryRetention::ninetyDays);
    // Set while the dialog is already open, so the lock has to be checked again when the answer
    // comes and not only when the question is asked.
    recorder->setBusy(true);
    click(controls->confirmation(), QStringLiteral("Apply and remove"));
    runUntilIdle();
    EXPECT_FALSE(controls->confirmation());
    EXPECT_EQ(store->historyRetention(), HistoryRetention::forever);
    recorder->setBusy(false);

    // Written straight to the store to put a limit in force without a dialog. Going back to
    // keeping everything removes nothing, so no question is expected.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::thirtyDays, false, {} }));
    controls->chooseRetention(HistoryRetention::forever);
    EXPECT_FALSE(controls->confirmation());
    runUntilIdle();
    EXPECT_EQ(store->historyRetention(), HistoryRetention::forever);
}

TEST_F(HistoryControlsTest, SavedEntriesCountTheLibraryAndTheArchiveInTheLocalesDigits)
{
    // Set before make(), so that the controls are built under it. German groups digits with a
    // point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 1233 entries in the library and one in the archive make 1234, just enough to show the
    // grouping mark and to tell the sum from the library's count alone.
    for (int n = 0; n < 1233; ++n)
        store->upsertCapture(dictation(QStringLiteral("Entry")), false);
    test::waitFor(store->archive().insert({ dictation(QStringLiteral("Imported")) }));
    test::waitFor(store->retryHistoryRemoval(clock.date()));
    make();
    EXPECT_EQ(child<QLabel>("mac.history.savedEntries")->text(), QStringLiteral("1.234"));
}

TEST_F(HistoryControlsTest, AnUnfinishedRemovalAlertsAndStaysInTheSectionUntilARetryFinishesIt)
{
    const CaptureResult shown = dictation(QStringLiteral("Shown"));
    store->upsertCapture(shown, false);
    // The archive needs a row, because the trigger fires for each row deleted and an empty table
    // would let the removal succeed.
    test::waitFor(store->archive().insert({ dictation(QStringLiteral("Imported")) }));
    refuseArchiveDeletes();
    make();
    // findChild is asked for a QPushButton, and the cast relies on this name belonging to a
    // HistoryRemovalButton.
    auto* deleteAll = static_cast<HistoryRemovalButton*>(child<QPushButton>("mac.history.deleteAll"));
    deleteAll->click();
    QMessageBox* confirm = deleteAll->confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete all history?"));
    EXPECT_EQ(
        buttonTexts(confirm), (std::vector<QString> { QStringLiteral("Delete"), QStringLiteral("Keep history") }));
    click(confirm, QStringLiteral("Delete"));
    runUntilIdle();

    QMessageBox* alert = deleteAll->failureAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("History removal incomplete"));
    EXPECT_EQ(alert->informativeText(), kPassSentence);
    auto* error = child<QLabel>("mac.history.error");
    EXPECT_EQ(error->text(), kPassSentence);
    EXPECT_FALSE(error->isHidden());
    // Closing the alert does not settle the removal; that takes the retry below.
    click(alert, QStringLiteral("OK"));
    runUntilIdle();
    EXPECT_FALSE(deleteAll->failureAlert());

    // Has to come before the retry, which would otherwise meet the same refusal.
    allowArchiveDeletes();
    child<QPushButton>("mac.history.retry")->click();
    runUntilIdle();
    EXPECT_FALSE(store->historyError());
    EXPECT_TRUE(error->isHidden());
    // Zero means that the archived entry is gone as well, since the number counts both places.
    EXPECT_EQ(child<QLabel>("mac.history.savedEntries")->text(), QStringLiteral("0"));
}

struct PreviewCase {
    const char* name;
    bool deleteShown;
    // When set, deleteShown has no effect, as no single dictation is named.
    bool all;
    bool previewKept;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second copy of that base.
class RemovalPreviewTest : public HistoryControlsTest, public ::testing::WithParamInterface<PreviewCase> { };

TEST_P(RemovalPreviewTest, ClearsThePreviewOfWhatWasDeleted)
{
    const CaptureResult shown = dictation(QStringLiteral("Shown"));
    const CaptureResult other = dictation(QStringLiteral("Other"));
    store->upsertCapture(shown, false);
    store->upsertCapture(other, false);
    // Stands in for a finished dictation still on show in the recorder, which the deletion may
    // have to clear.
    recorder->setPreviewText(shown.text.toString());
    recorder->setPreviewID(shown.id, shown.createdAt);
    // Declared before the button, whose callback refers to it.
    int deleted = 0;
    // No id means the whole history, which also decides the button's object name and its question.
    const std::optional<QUuid> id
        = GetParam().all ? std::nullopt : std::optional(GetParam().deleteShown ? shown.id : other.id);
    HistoryRemovalButton button(*store, *recorder, id, [&] { ++deleted; });
    EXPECT_EQ(button.objectName(),
        GetParam().all ? QStringLiteral("mac.history.deleteAll") : QStringLiteral("mac.history.deleteOne"));
    button.click();
    if (!GetParam().all) {
        EXPECT_EQ(button.confirmation()->text(), QStringLiteral("Delete this dictation?"));
        EXPECT_EQ(button.confirmation()->informativeText(),
            QStringLiteral("Remove this dictation and its saved original from this computer. Text copied or inserted "
                           "elsewhere is kept."));
    }
    click(button.confirmation(), QStringLiteral("Delete"));
    runUntilIdle();
    // The callback has to run exactly once, whichever kind of deletion was asked for.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(recorder->previewID().has_value(), GetParam().previewKept);
}

// Only deleting another dictation leaves the preview alone; in the other two cases the dictation
// on show is among those deleted.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalPreviewTest,
    ::testing::Values(PreviewCase { "TheShownOne", true, false, false },
        PreviewCase { "AnotherOne", false, false, true }, PreviewCase { "All", false, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
