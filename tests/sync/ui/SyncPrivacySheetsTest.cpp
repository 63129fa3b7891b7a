/*
 * Tests the privacy sheets: the review that deletes or restores an item, the review of this
 * device's own copy, and the paged list of kept copies. The first tests go through tables of
 * inputs and check the kind, the texts and the buttons, calling the free functions directly and
 * also reading the same results from a shown sheet. The others click through alerts and wait with
 * processEventsUntil, because results arrive on later turns of the loop. What the fake bindings
 * recorded tells whether the model was asked at all, and with which cursor. A sheet made with new
 * and no parent is deleted by its test or by the fixture before the model goes away.
 */
#include "SyncPrivacyFixture.h"

#include "sync/ui/SyncDownloadView.h"
#include "sync/ui/SyncKeptCopiesView.h"
#include "sync/ui/SyncPrivacyLocalReviewView.h"
#include "sync/ui/SyncPrivacyReviewView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using Status = SyncPrivacyReceipt::Status;
using Kind = SyncPrivacyReviewKind;
using Choice = SyncPrivacyLocalChoice;

namespace {

// Fills in the result alone. The remaining fields keep their defaults, which is enough for
// choosing the kind and the texts.
SyncPrivacyConflictReview conflictWith(SyncPrivacyReview::Result result)
{
    SyncPrivacyConflictReview review;
    review.observation.result = std::move(result);
    return review;
}

// The receipt's id is a filler that the tests do not compare. numbered() writes it in base 16, so
// 60 becomes 0000003c.
SyncPrivacyReview::Unavailable unavailable(Status status)
{
    return SyncPrivacyReview::Unavailable { receipt(numbered(60), status) };
}

// The two flags and the optional conflict can be combined freely, which lets a row give several
// inputs at once and check which one wins.
struct KindCase {
    const char* name;
    bool deletion;
    bool restore;
    std::optional<SyncPrivacyReview::Result> conflict;
    Kind kind;
    const char* title;
    const char* action;
    bool destructive;
    bool preview;
};

class ReviewKindTest : public SyncPrivacyFixture, public ::testing::WithParamInterface<KindCase> { };

TEST_P(ReviewKindTest, TheInputsDecideTheKindItsTextsAndThePreview)
{
    const KindCase& c = GetParam();
    SyncPrivacyReviewInputs inputs;
    // Each input is set independently of the others, so deletionOverRestore really holds both a
    // deletion and a restore.
    if (c.deletion)
        inputs.deletion = SyncDeletionReview { current->identity(), account, {}, activeWord(1, QStringLiteral("one")) };
    if (c.restore)
        inputs.restore = SyncRestoreReview { current->identity(), account, {}, deletedWord(2, QStringLiteral("two")) };
    if (c.conflict)
        inputs.conflict = conflictWith(*c.conflict);
    // Checks the free function first and then the sheet built from the same inputs, so a mismatch
    // between the two shows up.
    EXPECT_EQ(privacyReviewKind(inputs), c.kind);
    auto* sheet = new SyncPrivacyReviewView(*model, inputs, nullptr);
    sheet->show();
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8(c.title));
    QPushButton* action = find(*sheet, QStringLiteral("sync.privacy.action"));
    EXPECT_EQ(action->text(), QString::fromUtf8(c.action));
    EXPECT_EQ(action->property("destructive").toBool(), c.destructive);
    // The preview label is absent, not just hidden, when no input carries a record to show.
    EXPECT_EQ(find<QLabel>(*sheet, QStringLiteral("sync.privacy.preview")) != nullptr, c.preview);
    // The sheet has no parent and is not closed in this test, so it is deleted by hand.
    delete sheet;
}

// The rows fix the order of precedence. An unavailable conflict decides first, even over a
// deletion: confirmedOverADeletion is a confirmation but still previews the deletion's record. A
// deletion comes before a restore, and an active conflict counts as a deletion. With no input at
// all the kind falls back to restore, without a preview.
INSTANTIATE_TEST_SUITE_P(Inputs, ReviewKindTest,
    ::testing::Values(
        KindCase { "statusCheck", false, false, unavailable(Status::notFound), Kind::statusCheck,
            "No synced copy found", "Check status…", false, false },
        KindCase { "confirmedDeleted", false, false, unavailable(Status::deleted), Kind::confirmedDeletion,
            "Confirm deletion status?", "Confirm…", true, false },
        KindCase { "confirmedOverADeletion", true, false, unavailable(Status::conflict), Kind::confirmedDeletion,
            "Confirm deletion status?", "Confirm…", true, true },
        KindCase { "activeConflict", false, false,
            SyncPrivacyReview::Result(SyncPrivacyReview::Active { activeWord(1, QStringLiteral("newer")) }),
            Kind::deletion, "Delete from all devices?", "Delete…", true, true },
        KindCase { "deletion", true, false, std::nullopt, Kind::deletion, "Delete from all devices?", "Delete…", true,
            true },
        KindCase { "deletionOverRestore", true, true, std::nullopt, Kind::deletion, "Delete from all devices?",
            "Delete…", true, true },
        KindCase { "restore", false, true, std::nullopt, Kind::restore, "Restore this item?", "Restore…", false, true },
        KindCase { "nothing", false, false, std::nullopt, Kind::restore, "Restore this item?", "Restore…", false,
            false }),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, because the explanation is worked out from the inputs alone, without a model
// or a sheet.
TEST(SyncPrivacyReviewTexts, EachReceiptExplainsItsConfirmation)
{
    // The deleted and purged receipts say the item is already gone and offer a status check; a
    // conflict explains the ordinary move to Recently Deleted.
    const std::vector<std::pair<Status, QString>> cases {
        { Status::deleted, QStringLiteral("This item is already in Recently Deleted. Confirm to check its status again and apply the deletion on this device. Changed local copies are kept for review.") },
        { Status::purged, QStringLiteral("This item has been permanently removed from the cloud. Confirm to check its status again and apply the deletion on this device. Changed local copies are kept for review.") },
        { Status::conflict, QStringLiteral("The synced copy moves to Recently Deleted for 30 days. Newer local edits are kept for review. Other devices apply the deletion when they next sync.") },
    };
    for (const auto& [status, explanation] : cases) {
        SyncPrivacyReviewInputs inputs;
        inputs.conflict = conflictWith(unavailable(status));
        EXPECT_EQ(privacyReviewExplanation(inputs), explanation);
    }
}

// With empty inputs the sheet takes the restore kind, so its button and alert work, but there is
// no review to send.
TEST_F(SyncPrivacyFixture, ConfirmingWithNoInputFailsWithoutAskingTheModel)
{
    auto* sheet = new SyncPrivacyReviewView(*model, {}, nullptr);
    sheet->show();
    find(*sheet, QStringLiteral("sync.privacy.action"))->click();
    QMessageBox* alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Queue this restore?"));
    press(alert, QStringLiteral("Queue restore"));
    EXPECT_TRUE(processEventsUntil([&] { return sheet->failed(); }));
    // The failure is decided before a binding is reached, so the fake has recorded nothing.
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_FALSE(find(*sheet, QStringLiteral("sync.privacy.action"))->isEnabled()) << "attempted is never cleared";
    // The sheet stays open after failing, which leaves the failure readable and the action locked.
    EXPECT_TRUE(sheet->isVisible());
    delete sheet;
}

TEST_F(SyncPrivacyFixture, ARefusedDeletionShowsTheFailureAndLeavesOnlyCancel)
{
    // The model refuses a review of another client.
    SyncPrivacyReviewInputs inputs;
    // The review names client numbered(77) where the model has the current one, while the account
    // matches. The refusal therefore comes from the client alone.
    inputs.deletion = SyncDeletionReview { numbered(77), account, {}, activeWord(1, QStringLiteral("one")) };
    auto* sheet = new SyncPrivacyReviewView(*model, inputs, nullptr);
    sheet->show();
    find(*sheet, QStringLiteral("sync.privacy.action"))->click();
    QMessageBox* alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("This applies only if the account and reviewed copy still match."));
    press(alert, QStringLiteral("Delete from all devices"));
    // The deletion kind has its own alert and accepting button, but a refusal ends in the same
    // failed state as the empty restore above.
    EXPECT_TRUE(processEventsUntil([&] { return sheet->failed(); }));
    EXPECT_FALSE(find(*sheet, QStringLiteral("sync.privacy.action"))->isEnabled());
    delete sheet;
}

// One situation of a local copy with the three texts it must produce. kept chooses between a copy
// from the kept list and one left over from a deletion request.
struct LocalCase {
    const char* name;
    bool kept;
    // Without a value the deletion request has had no answer yet.
    std::optional<Status> receipt;
    const char* explanation;
    const char* keptOutcome;
    const char* removedOutcome;
};

class LocalReviewTest : public SyncPrivacyFixture, public ::testing::WithParamInterface<LocalCase> { };

// Builds one of two kinds of input and never both. withValue matters for a deletion request alone,
// since a kept copy is returned early with its value in place.
SyncLocalCopyInputs localInputs(const LocalCase& c, const QUuid& clientID, bool withValue = true)
{
    SyncLocalCopyInputs inputs;
    const std::optional<SyncValue> value = withValue ? std::optional(word(QStringLiteral("mine"))) : std::nullopt;
    if (c.kept) {
        inputs.keptReview = KeptCopyReview { clientID, {}, {},
            KeptCopy { numbered(1), KeptCopy::Source::library, word(QStringLiteral("mine")), PrivacyMarker {}, {} } };
        return inputs;
    }
    SyncPrivacyLocalReview review;
    review.clientID = clientID;
    // The request has the id numbered(0x40) and concerns the record numbered(1). The receipt below
    // repeats the request's id, because it answers that request.
    review.deletion = SyncPrivacyDeletion { numbered(0x40), numbered(1) };
    if (c.receipt)
        review.deletion.receipt = receipt(numbered(0x40), *c.receipt);
    // A value of nullopt stands for a device that no longer has a copy to keep.
    review.local = SyncLocalReview { QStringLiteral("f"), value, false };
    inputs.review = review;
    return inputs;
}

TEST_P(LocalReviewTest, EachCaseExplainsAndReportsItsOutcome)
{
    const LocalCase& c = GetParam();
    const SyncLocalCopyInputs inputs = localInputs(c, current->identity());
    EXPECT_EQ(localCopyExplanation(inputs), QString::fromUtf8(c.explanation));
    // Reads the first character, so a row with an empty text skips the check. The keptCopy row
    // does so because a copy that is already kept offers no keep choice.
    if (*c.keptOutcome) {
        EXPECT_EQ(localCopyOutcome(inputs, Choice::keepOnDevice), QString::fromUtf8(c.keptOutcome));
    }
    EXPECT_EQ(localCopyOutcome(inputs, Choice::removeFromDevice), QString::fromUtf8(c.removedOutcome));

    auto* sheet = new SyncPrivacyLocalReviewView(*model, inputs, nullptr);
    sheet->show();
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.privacy.local.title")), QStringLiteral("This device’s copy"));
    // A copy from a deletion request gets the keep button; a kept one gets the
    // sync.privacy.local.kept widget in its place. The other of the two is not created.
    EXPECT_EQ(find(*sheet, QStringLiteral("sync.privacy.local.keep")) != nullptr, !c.kept);
    EXPECT_EQ(find<QWidget>(*sheet, QStringLiteral("sync.privacy.local.kept")) != nullptr, c.kept);
    // Each row takes the removal path, since that choice exists in both kinds of sheet.
    find(*sheet, QStringLiteral("sync.privacy.local.remove"))->click();
    QMessageBox* alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Remove this device’s copy?"));
    press(alert, QStringLiteral("Remove from this device"));
    // The result appears once the model has finished, and the title and outcome change with it, so
    // they are read after this wait.
    EXPECT_TRUE(processEventsUntil([&] { return sheet->result().has_value(); }));
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.privacy.local.title")), QStringLiteral("Copy removed from this device"));
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.privacy.local.outcome")), QString::fromUtf8(c.removedOutcome));
    EXPECT_TRUE(find(*sheet, QStringLiteral("sync.privacy.local.done"))->isVisibleTo(sheet));
    // The two kinds of input end in different bindings: removing a kept copy calls removeKeptCopy,
    // while answering a deletion request calls resolvePrivacyLocal.
    EXPECT_EQ(fake.count(c.kept ? QStringLiteral("removeKeptCopy") : QStringLiteral("resolvePrivacyLocal")), 1);
    delete sheet;
}

// Shared by the deleted and noReceipt rows, which must explain themselves in the same words.
const char* const kConfirmed = "Cloud deletion is confirmed. Keeping this copy leaves it on this device only. It will not upload or restore the cloud copy. Removing it affects only this device.";

// notFound has its own texts, because no cloud copy was found and nothing is confirmed elsewhere.
// A request without a receipt is expected to read exactly like a confirmed deletion.
INSTANTIATE_TEST_SUITE_P(Cases, LocalReviewTest,
    ::testing::Values(
        LocalCase { "noCloudCopy", false, Status::notFound,
            "No cloud copy was found. Keeping this copy leaves it on this device without uploading it. Removing it affects only this device; it does not confirm deletion elsewhere.",
            "Your reviewed copy stays on this device and will not sync. Find it in Kept on this device. No cloud data was changed.",
            "The reviewed copy was removed from this device. No cloud data was changed." },
        LocalCase { "keptCopy", true, std::nullopt,
            "This copy stays on this device and does not sync. Removing it here does not change cloud data.", "",
            "The reviewed copy was removed from this device. Cloud data is unchanged." },
        LocalCase { "deleted", false, Status::deleted, kConfirmed,
            "Your reviewed copy stays here and will not sync. The cloud copy remains deleted.",
            "The reviewed local copy was removed. The cloud deletion is unchanged." },
        LocalCase { "noReceipt", false, std::nullopt, kConfirmed,
            "Your reviewed copy stays here and will not sync. The cloud copy remains deleted.",
            "The reviewed local copy was removed. The cloud deletion is unchanged." }),
    [](const auto& info) { return std::string(info.param.name); });

// Return and Enter press no button of a sheet, with no button focused or with Cancel focused:
// no question opens, the model is asked nothing; Escape still closes the sheet.
TEST_F(SyncPrivacyFixture, ReturnAndEnterPressNoChoiceOfASheet)
{
    // The texts are left empty because localInputs reads just kept and receipt.
    const LocalCase deleted { "deleted", false, Status::deleted, "", "", "" };
    SyncPrivacyReviewInputs deletion;
    deletion.deletion = SyncDeletionReview { current->identity(), account, {}, activeWord(1, QStringLiteral("one")) };
    SyncConflictReview download;
    download.clientID = current->identity();
    download.accountID = account;
    download.record = activeWord(1, QStringLiteral("cloud"));
    download.local.value = word(QStringLiteral("mine"));
    // Enables the download button, so the sheet has a live action that a stray key could press.
    download.deviceDownload = true;
    // Factories rather than sheets, because each key and focus needs a fresh one: the test closes
    // sheets and moves their focus. The lambdas capture the inputs above by reference, so those
    // must outlive the loop.
    const std::vector<std::pair<const char*, std::function<SyncSheet*()>>> sheets {
        { "localCopy",
            [&] {
                return new SyncPrivacyLocalReviewView(*model, localInputs(deleted, current->identity()), nullptr);
            } },
        { "deletion", [&] { return new SyncPrivacyReviewView(*model, deletion, nullptr); } },
        { "download", [&] { return new SyncDownloadView(*model, download, nullptr); } },
        { "keptCopies", [&] { return new SyncKeptCopiesView(*model, nullptr); } },
        { "privacy", [&] { return new SyncPrivacyView(*model, nullptr); } },
    };
    // Five sheets, two keys and two focus positions give 20 rounds; those that want a Cancel
    // button on a sheet without one are skipped.
    for (const auto& [name, make] : sheets) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            for (const bool onCancel : { false, true }) {
                QPointer<SyncSheet> sheet = make();
                sheet->setAttribute(Qt::WA_DeleteOnClose, false);
                sheet->show();
                settle();
                // Opening a sheet can already ask the model, as the kept copies list does for its
                // first page. Clearing after the sheet has settled leaves only what the key press
                // causes.
                fake.clearCalls();
                QWidget* target = sheet;
                if (onCancel) {
                    for (QPushButton* button : sheet->findChildren<QPushButton*>())
                        if (button->text() == QStringLiteral("Cancel"))
                            target = button;
                    // The target is unchanged, so this sheet has no Cancel button. The sheet is
                    // deleted before moving on, because the end of the loop body is not reached.
                    if (target == sheet) {
                        delete sheet.data();
                        continue;
                    }
                    target->setFocus();
                } else if (QWidget* focused = sheet->focusWidget()) {
                    // A sheet may give a button the focus when it opens; clearing it sends the key
                    // to the sheet with no button focused.
                    focused->clearFocus();
                }
                const std::string where
                    = std::string(name) + (onCancel ? " on Cancel" : "") + " key " + std::to_string(key);
                QTest::keyClick(target, key);
                // An alert opens and calls are made on later turns, so the loop runs before their
                // absence is checked.
                settle();
                EXPECT_EQ(sheet->findChild<QMessageBox*>(), nullptr) << where;
                EXPECT_TRUE(fake.calls().empty()) << where;
                // With the focus on Cancel the test does not ask whether the sheet stayed open,
                // just that no question and no call came of the key.
                if (!onCancel) {
                    EXPECT_TRUE(sheet->isVisible()) << where;
                    QTest::keyClick(sheet, Qt::Key_Escape);
                    EXPECT_FALSE(sheet->isVisible()) << where;
                }
                delete sheet.data();
            }
        }
    }
}

TEST_F(SyncPrivacyFixture, KeepingNeedsAValueAndACancelledAlertKeepsTheChoice)
{
    const LocalCase deleted { "deleted", false, Status::deleted, "", "", "" };
    // Passing false leaves the local value out: there is nothing to keep, yet removing stays
    // possible.
    auto* empty = new SyncPrivacyLocalReviewView(*model, localInputs(deleted, current->identity(), false), nullptr);
    empty->show();
    EXPECT_FALSE(find(*empty, QStringLiteral("sync.privacy.local.keep"))->isEnabled());
    EXPECT_TRUE(find(*empty, QStringLiteral("sync.privacy.local.remove"))->isEnabled());
    delete empty;

    auto* sheet = new SyncPrivacyLocalReviewView(*model, localInputs(deleted, current->identity()), nullptr);
    sheet->show();
    find(*sheet, QStringLiteral("sync.privacy.local.remove"))->click();
    QMessageBox* alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    press(alert, QStringLiteral("Cancel"));
    // Cancelling the alert drops the question but not the choice, so the sheet remembers what was
    // last picked.
    EXPECT_EQ(sheet->choice(), Choice::removeFromDevice);
    // alertOver takes the first message box it finds, so the old one must be gone before the next
    // click, or the test could go on with the cancelled alert.
    EXPECT_TRUE(processEventsUntil([&] { return sheet->findChild<QMessageBox*>() == nullptr; }));
    find(*sheet, QStringLiteral("sync.privacy.local.keep"))->click();
    alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Keep this copy on this device?"));
    press(alert, QStringLiteral("Keep on this device"));
    EXPECT_TRUE(processEventsUntil([&] { return sheet->result().has_value(); }));
    // The choice made second replaces the remembered removal.
    EXPECT_EQ(sheet->result(), Choice::keepOnDevice);
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.privacy.local.title")), QStringLiteral("Copy kept on this device"));
    delete sheet;
}

// The number goes into both the id and the text, so kept(7) reads "kept 7". Its id() begins with
// the source, as in "library:" followed by the uuid.
KeptCopy kept(int n, KeptCopy::Source source = KeptCopy::Source::library)
{
    return KeptCopy { numbered(n), source, word(QStringLiteral("kept %1").arg(n)), PrivacyMarker {}, {} };
}

// Gives the fake 49 kept copies in two pages and looks after one list sheet. Tests do not delete
// the list themselves, because the raw pointer would not notice and TearDown would delete it
// again.
class KeptCopiesTest : public SyncPrivacyFixture {
protected:
    void SetUp() override
    {
        SyncPrivacyFixture::SetUp();
        // The base setup can skip the test and return early, before the model has a client, so
        // nothing further is prepared then.
        if (IsSkipped())
            return;
        KeptCopyPage first;
        for (int i = 1; i <= 48; ++i)
            first.items.push_back(kept(i));
        first.hasMore = true;
        // The first page is asked for without a cursor, which the fake looks up under QString().
        // The next cursor is the id of the last item shown: copies 1 to 48 fill the first page,
        // and kept(48).id() leads to the second, which holds just copy 49.
        fake.answers().keptPages[QString()] = first;
        fake.answers().keptPages[kept(48).id()] = KeptCopyPage { { kept(49) }, false };
    }

    // The constructor starts the first load, so the list is busy at once, and this returns when
    // that load has succeeded or failed. It must not be used while the keptCopies call is held.
    SyncKeptCopiesView& openList()
    {
        list = new SyncKeptCopiesView(*model, nullptr);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        EXPECT_TRUE(processEventsUntil([&] { return !list->busy(); }));
        return *list;
    }
    // Looks the button up by name on each call, after the rows have settled, and returns when the
    // load it started is over.
    void pressAndWait(const QString& name)
    {
        find(*list, name)->click();
        EXPECT_TRUE(processEventsUntil([&] { return !list->busy(); }));
    }
    void TearDown() override
    {
        // Before the base teardown, because the list works on the model. The pointer is null when
        // a test opened no list.
        delete list;
        SyncPrivacyFixture::TearDown();
    }

    SyncKeptCopiesView* list = nullptr;
};

TEST_F(KeptCopiesTest, NextAndPreviousWalkTheCursorsAndRefreshKeepsTheOne)
{
    SyncKeptCopiesView& sheet = openList();
    ASSERT_TRUE(sheet.page());
    EXPECT_EQ(sheet.page()->items.size(), 48u);
    EXPECT_EQ(shownButtons(sheet, QStringLiteral("sync.privacy.kept.item.library:")), 48);
    // The paging buttons are found by their text. They are kept across page changes, so the same
    // pointers serve for the whole test.
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Previous"))
            previous = button;
        if (button->text() == QStringLiteral("Next"))
            next = button;
    }
    ASSERT_TRUE(previous && next);
    // As easy to hit as the sheet's other buttons.
    for (QWidget* paging : { static_cast<QWidget*>(previous), static_cast<QWidget*>(next),
             static_cast<QWidget*>(find(sheet, QStringLiteral("sync.privacy.kept.refresh"))) })
        EXPECT_GE(paging->minimumHeight(), 44) << paging->objectName().toStdString();
    // The first page has nothing before it, and hasMore says that there is a page after it.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    next->click();
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.busy(); }));
    // The list moved on from its last item: the cursor is now the id of copy 48, and the page
    // shows copy 49.
    EXPECT_EQ(sheet.cursor(), QStringLiteral("library:") + uuidString(numbered(48)));
    // The cursors already left are kept as a stack. Its single entry is nullopt, which stands for
    // the first page and is what Previous goes back to.
    EXPECT_EQ(sheet.previous(), std::vector<std::optional<QString>> { std::nullopt });
    EXPECT_FALSE(next->isEnabled());
    pressAndWait(QStringLiteral("sync.privacy.kept.refresh"));
    // Refresh asks again with the current cursor and does not fall back to the first page.
    EXPECT_EQ(fake.keptCursors().back(), sheet.cursor());
    previous->click();
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.busy(); }));
    // Going back took the nullopt off the stack, so both the cursor and the stack are empty again,
    // as they were on opening.
    EXPECT_FALSE(sheet.cursor());
    EXPECT_TRUE(sheet.previous().empty());
    EXPECT_EQ(sheet.page()->items.size(), 48u);
}

TEST_F(KeptCopiesTest, ALoadWhileBusyDoesNothing)
{
    fake.hold(QStringLiteral("keptCopies"));
    // Built by hand, because openList() waits for the load to end and this one is held.
    list = new SyncKeptCopiesView(*model, nullptr);
    list->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(list->busy());
    EXPECT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("keptCopies")) == 1; }));
    // Asks for another page while the first is awaited. The request is dropped and not queued, so
    // the fake sees a single cursor.
    list->load(QStringLiteral("library:X"), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.keptCursors().size(), 1u);
    fake.release(QStringLiteral("keptCopies"));
    EXPECT_TRUE(processEventsUntil([&] { return !list->busy(); }));
    // The ignored load left no trace either: the list still stands on the first page.
    EXPECT_FALSE(list->cursor());
}

TEST_F(KeptCopiesTest, AFirstLoadRefusedWhileTheModelWorksIsRetriedByRefresh)
{
    // Keeps a sync pass running, so that the model is loading when the list makes its first
    // request.
    fake.hold(QStringLiteral("recover:library"));
    publish({});
    // The task is kept in a variable so that the test can tell below when the pass has ended.
    QCoro::Task<void> passing = model->syncScopeNow(SyncScope::library);
    ASSERT_TRUE(model->loading());
    SyncKeptCopiesView& sheet = openList();
    EXPECT_TRUE(sheet.failed());
    EXPECT_FALSE(sheet.page());
    // The text for an empty list stays hidden after a failure, because not having loaded says
    // nothing about whether there are copies.
    EXPECT_TRUE(find<QLabel>(sheet, QStringLiteral("sync.privacy.kept.empty"))->isHidden());
    fake.release(QStringLiteral("recover:library"));
    // The model must be free again before the retry, otherwise Refresh would be refused like the
    // first load.
    EXPECT_TRUE(processEventsUntil([&] { return passing.isReady(); }));
    pressAndWait(QStringLiteral("sync.privacy.kept.refresh"));
    EXPECT_FALSE(sheet.failed());
    EXPECT_EQ(sheet.page()->items.size(), 48u);
}

TEST_F(KeptCopiesTest, ClosingTheReviewReloadsTheSameCursor)
{
    // What the fake returns when the row of copy 1 is opened; without it there would be no review
    // to show.
    fake.answers().keptReview = KeptCopyReview { current->identity(), account, {}, kept(1) };
    SyncKeptCopiesView& sheet = openList();
    // The baseline: the reload after closing must add exactly one request to it.
    const std::size_t loads = fake.keptCursors().size();
    find(sheet, QStringLiteral("sync.privacy.kept.item.") + kept(1).id())->click();
    SyncPrivacyLocalReviewView* review = nullptr;
    // The assignment inside the condition is intended. It stores the review as soon as it appears
    // among the list's children.
    EXPECT_TRUE(processEventsUntil([&] { return (review = sheet.findChild<SyncPrivacyLocalReviewView*>()) != nullptr; }));
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(find(*review, QStringLiteral("sync.privacy.local.keep")), nullptr);
    review->reject();
    EXPECT_TRUE(processEventsUntil([&] { return fake.keptCursors().size() == loads + 1 && !sheet.busy(); }));
    // The reload asked with no cursor, which is the first page the list was on.
    EXPECT_EQ(fake.keptCursors().back(), std::nullopt);
}

// Archive, history and writing copies are labelled by their source. A library copy is labelled by
// the kind of its value, so the same source gives "Vocabulary" or "Snippet".
TEST(KeptCopyLabels, EachSourceHasItsLabel)
{
    EXPECT_EQ(keptCopyLabel(kept(1, KeptCopy::Source::archive)), QStringLiteral("Imported dictation"));
    EXPECT_EQ(keptCopyLabel(kept(1, KeptCopy::Source::history)), QStringLiteral("Recent dictation"));
    EXPECT_EQ(keptCopyLabel(kept(1)), QStringLiteral("Vocabulary"));
    KeptCopy snippet = kept(1);
    snippet.value = SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral("Best") });
    EXPECT_EQ(keptCopyLabel(snippet), QStringLiteral("Snippet"));
    EXPECT_EQ(keptCopyLabel(kept(1, KeptCopy::Source::writing)), QStringLiteral("Writing preferences"));
}

} // namespace

namespace {

// Every sheet with something in it, saved for a person to look at when CANTOMELLE_SCREENSHOTS
// names a folder.
TEST_F(KeptCopiesTest, EverySheetCanBeLookedAt)
{
    // Two short words, one very long snippet and two deletions. The snippet repeats 19 characters
    // 2000 times, 38,000 in all, to show how the sheets cope with long text.
    std::vector<SyncRecord> records { activeWord(1, QStringLiteral("Cantomelle")), activeWord(2, QStringLiteral("Kubernetes")),
        SyncRecord { numbered(3), SyncValue::Kind::snippet, 1,
            SyncRecord::Active { SyncValue(SyncValue::Snippet { QStringLiteral("sig"),
                QStringLiteral("Best regards, Ada. ").repeated(2000) }) } },
        deletedWord(4, QStringLiteral("Gnocchi"), 820'000'000), deletedWord(5, QStringLiteral("Ragù"), 821'000'000) };
    std::vector<SyncPrivacyDeletion> requests;
    const std::vector<std::optional<Status>> receipts { std::nullopt, Status::conflict, Status::deleted, Status::notFound };
    // Makes one request for each kind of receipt, the first with none. The requests get the ids
    // 0x40 to 0x43 and the records 0x10 to 0x13, apart from the records 1 to 5 published above.
    // The second request is about writing preferences, so the tab shows more than one kind.
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        SyncPrivacyDeletion request { numbered(0x40 + int(i)), numbered(0x10 + int(i)),
            i == 1 ? SyncValue::Kind::writingPreferences : SyncValue::Kind::vocabulary };
        if (receipts[i])
            request.receipt = receipt(request.id, *receipts[i]);
        requests.push_back(request);
    }
    publish(records, requests);
    SyncPrivacyView sheet(*model, nullptr);
    // This sheet and the two below live on the stack, so Qt must not delete them when they close.
    sheet.setAttribute(Qt::WA_DeleteOnClose, false);
    sheet.resize(660, 720);
    sheet.show();
    // The requests tab comes last on purpose: the count after the loop is read from the tab still
    // selected and matches the four requests.
    for (const SyncPrivacyTab tab : { SyncPrivacyTab::synced, SyncPrivacyTab::deleted, SyncPrivacyTab::requests }) {
        sheet.setTab(tab);
        settle();
        keepScreenshot(sheet, QStringLiteral("privacy-") + SyncPrivacyListing::tabIdentifier(tab));
    }
    EXPECT_EQ(sheet.itemCount(), 4);

    SyncPrivacyReviewInputs deletion;
    // records[2] is the long snippet, so this picture shows a preview of far more text than fits.
    deletion.deletion = SyncDeletionReview { current->identity(), account, {}, records[2] };
    SyncPrivacyReviewView review(*model, deletion, nullptr);
    review.setAttribute(Qt::WA_DeleteOnClose, false);
    review.show();
    settle();
    keepScreenshot(review, QStringLiteral("privacy-review"));

    // The notFound case has a value and no cloud copy, so the sheet is pictured with both choices
    // available.
    const LocalCase noCloud { "noCloudCopy", false, Status::notFound, "", "", "" };
    SyncPrivacyLocalReviewView local(*model, localInputs(noCloud, current->identity()), nullptr);
    local.setAttribute(Qt::WA_DeleteOnClose, false);
    local.show();
    settle();
    keepScreenshot(local, QStringLiteral("privacy-local"));

    // The list is on the heap and belongs to the fixture, whose TearDown deletes it after the
    // sheets above have gone out of scope.
    SyncKeptCopiesView& list = openList();
    settle();
    keepScreenshot(list, QStringLiteral("privacy-kept"));
    EXPECT_TRUE(list.page().has_value());
}

} // namespace
