/*
 * Tests the sheet that replaces this device's copy with a synced one, and the buttons of the
 * privacy list that open it. The first tests build a review by hand, show the sheet over it,
 * answer the confirmation alert and check the labels, the buttons and how many useCloud calls the
 * fake counted. The later ones publish records, click an opener and script what the fake returns
 * for the review request. Calls finish on later turns of the event loop, so failures and holds are
 * set on the fake before the click, and the outcome is read after processEventsUntil.
 */
#include "SyncPrivacyFixture.h"

#include "sync/ui/SyncDownloadView.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The object name of the sheet's own button, which opens the alert. The accepting button inside
// the alert is named sync.download.confirm, so a lookup with the wrong one of the two finds a
// different step.
const QString kConfirmation = QStringLiteral("sync.download.confirmation");
const QString kNoCopy = QStringLiteral("No copy on this device.");
// One text serves each way an opener can fail: the item was deleted or purged in the meantime, or
// the review request itself failed.
const QString kOpenerFailure = QStringLiteral("This copy needs a fresh sync or a changed-copy review. Enable sync for "
                                              "this item before downloading.");

// Holds the sheet under test and the helpers that answer its alert. The sheet has no parent and
// does not delete itself on close, so TearDown has to delete it.
class SyncDownloadViewTest : public SyncPrivacyFixture {
protected:
    void TearDown() override
    {
        // The sheet was built over the fixture's model, so it goes before the base teardown. A
        // test that showed no sheet, or deleted it itself, leaves the QPointer null, and deleting
        // null does nothing.
        delete sheet.data();
        SyncPrivacyFixture::TearDown();
    }

    // Builds a review that belongs to the current client and account. The state decides the synced
    // side, a local value of nullopt means this device has no copy, and deviceDownload decides
    // whether the sheet offers the download.
    SyncConflictReview reviewOf(SyncRecord::State state, std::optional<SyncValue> local, bool deviceDownload = true) const
    {
        SyncConflictReview review;
        review.clientID = current->identity();
        review.accountID = account;
        review.record = SyncRecord { numbered(1), SyncValue::Kind::vocabulary, 2, std::move(state) };
        review.local.value = std::move(local);
        review.deviceDownload = deviceDownload;
        return review;
    }

    // Overwrites the pointer without deleting the sheet it held, so a test that presents twice
    // deletes the first sheet itself.
    SyncDownloadView& present(SyncConflictReview review)
    {
        sheet = new SyncDownloadView(*model, std::move(review), nullptr);
        // Tests read finished(), failed() and isVisible() after the sheet has closed, so closing
        // must not destroy it.
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        sheet->show();
        return *sheet;
    }

    // A missing widget counts as not shown. isVisibleTo asks whether the widget would show if the
    // sheet did, so the result does not depend on the sheet itself being on screen.
    bool shown(const QString& name) const
    {
        const QWidget* widget = find<QWidget>(*sheet, name);
        return widget && widget->isVisibleTo(sheet);
    }
    // Compares the whole text of each label and skips hidden ones. It settles first, so labels
    // that are being replaced are gone before the search.
    bool shownText(const QString& text) const
    {
        settle();
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(sheet))
                return true;
        return false;
    }
    // Cancel is looked up by its text. The result is null when the sheet has no such button, and
    // callers use it unchecked.
    QPushButton* cancelButton() const
    {
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Cancel"))
                return button;
        return nullptr;
    }

    // Asks to download and answers the alert with `answer`.
    QMessageBox* confirmWith(const QString& answer)
    {
        find(*sheet, kConfirmation)->click();
        QMessageBox* alert = alertOver(*sheet);
        // Null tells the caller that no alert came up; the tests stop on it with ASSERT_NE.
        if (!alert)
            return nullptr;
        // The alert may be destroyed once the event loop turns, so callers compare the returned
        // pointer with null and do not read from it.
        press(alert, answer);
        return alert;
    }

    QPointer<SyncDownloadView> sheet;
};

// One review and what the sheet must show for it: the first fields are the input, the rest the
// expected texts and the button.
struct SheetCase {
    const char* name;
    SyncRecord::State state;
    std::optional<SyncValue> local;
    bool deviceDownload;
    const char* localText;
    const char* syncedText;
    bool downloadable;
    // The expected role of the alert's accepting button. It is not read for a row that cannot be
    // downloaded, since no alert opens there.
    QMessageBox::ButtonRole downloadRole;
};

class DownloadSheetCaseTest : public SyncDownloadViewTest, public ::testing::WithParamInterface<SheetCase> { };

TEST_P(DownloadSheetCaseTest, ShowsBothCopiesAndOffersTheDownloadTheReviewAllows)
{
    const SheetCase& c = GetParam();
    // Nothing has been clicked yet, so the checks up to the enabled state describe the sheet as it
    // opens.
    present(reviewOf(c.state, c.local, c.deviceDownload));
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.download.title")), QStringLiteral("Download a synced copy"));
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.download.local")), QString::fromUtf8(c.localText));
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.download.synced")), QString::fromUtf8(c.syncedText));
    EXPECT_FALSE(shown(QStringLiteral("sync.download.done")));
    EXPECT_TRUE(cancelButton()->isEnabled());
    QPushButton* download = find(*sheet, kConfirmation);
    EXPECT_EQ(download->text(), QStringLiteral("Download to this device…"));
    EXPECT_EQ(download->isEnabled(), c.downloadable);
    // A disabled button ignores click(), so going on would just wait for an alert that does not
    // come.
    if (!c.downloadable)
        return;
    download->click();
    QMessageBox* alert = alertOver(*sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Download this copy to this device?"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The reviewed synced copy will replace this device’s copy. This "
                                                       "only proceeds if the account, sync settings and both copies "
                                                       "still match."));
    auto* confirm = alert->findChild<QPushButton*>(QStringLiteral("sync.download.confirm"));
    ASSERT_NE(confirm, nullptr);
    // The role is destructive when a copy here would be lost and a plain accept otherwise:
    // copyHere has "mine" on this device, noCopyHere has nothing to lose.
    EXPECT_EQ(alert->buttonRole(confirm), c.downloadRole);
    // Cancelling sends nothing and leaves the download offered.
    press(alert, QStringLiteral("Cancel"));
    // The alert goes away on a later turn of the loop, so its removal is awaited before the
    // sheet's state is checked.
    EXPECT_TRUE(processEventsUntil([&] { return sheet->findChild<QMessageBox*>() == nullptr; }));
    EXPECT_FALSE(sheet->attempted());
    EXPECT_TRUE(find(*sheet, kConfirmation)->isEnabled());
    EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 0);
}

// word() writes the same text into both fields of a vocabulary value, so "mine" shows as "mine"
// and, on a second line, "→ mine". A deleted record still shows its last value, while a purged one
// has none and shows the no-copy text, yet both can be downloaded. The last row differs from
// copyHere in deviceDownload alone, and that disables the button. The row names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Reviews, DownloadSheetCaseTest,
    ::testing::Values(
        SheetCase { "copyHere", SyncRecord::Active { word(QStringLiteral("cloud")) }, word(QStringLiteral("mine")), true,
            "mine\n→ mine", "cloud\n→ cloud", true, QMessageBox::DestructiveRole },
        SheetCase { "noCopyHere", SyncRecord::Active { word(QStringLiteral("cloud")) }, std::nullopt, true,
            "No copy on this device.", "cloud\n→ cloud", true, QMessageBox::AcceptRole },
        SheetCase { "purged", SyncRecord::Purged {}, word(QStringLiteral("mine")), true, "mine\n→ mine",
            "No copy on this device.", true, QMessageBox::DestructiveRole },
        SheetCase { "deleted", SyncRecord::Deleted { word(QStringLiteral("last")), 5 }, std::nullopt, true,
            "No copy on this device.", "last\n→ last", true, QMessageBox::AcceptRole },
        SheetCase { "notForThisDevice", SyncRecord::Active { word(QStringLiteral("cloud")) }, word(QStringLiteral("mine")),
            false, "mine\n→ mine", "cloud\n→ cloud", false, QMessageBox::InvalidRole }),
    [](const auto& info) { return std::string(info.param.name); });

// The title is the one expected after the answer: a failed download keeps the title the sheet
// opened with.
struct OutcomeCase {
    const char* name;
    bool refused;
    const char* title;
};

class DownloadOutcomeTest : public SyncDownloadViewTest, public ::testing::WithParamInterface<OutcomeCase> { };

TEST_P(DownloadOutcomeTest, TheAnswerDecidesBetweenFinishedAndFailed)
{
    const OutcomeCase& c = GetParam();
    // Set before the click, so that the one useCloud call this test makes is the one that fails.
    if (c.refused)
        fake.failWith(QStringLiteral("useCloud"), std::make_exception_ptr(std::runtime_error("refused")));
    present(reviewOf(SyncRecord::Active { word(QStringLiteral("cloud")) }, word(QStringLiteral("mine"))));
    ASSERT_NE(confirmWith(QStringLiteral("Download")), nullptr);
    EXPECT_TRUE(sheet->attempted());
    // Read before waiting for the outcome: the button is locked from the moment the alert is
    // accepted, which rules out a second request while the first is under way.
    EXPECT_FALSE(find(*sheet, kConfirmation)->isEnabled()) << "sent at most once";
    // Waits for the model as well as the sheet, so that the checks below do not run while the
    // model is still finishing the call.
    ASSERT_TRUE(processEventsUntil([&] { return (sheet->finished() || sheet->failed()) && !model->loading(); }));
    EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 1);
    EXPECT_EQ(sheet->finished(), !c.refused);
    EXPECT_EQ(sheet->failed(), c.refused);
    EXPECT_EQ(text(*sheet, QStringLiteral("sync.download.title")), QString::fromUtf8(c.title));
    // Comparing with the flag covers both rows: the text must be there after success and absent
    // after a failure.
    EXPECT_EQ(shownText(QStringLiteral("This device now has the reviewed synced copy. Cloud data is unchanged. Future "
                                       "changes follow your sync settings.")),
        !c.refused);
    EXPECT_EQ(shownText(QStringLiteral("On this device")), c.refused);
    EXPECT_EQ(shownText(QStringLiteral("The download could not finish. Close this review, check sync and history "
                                       "retention settings, then review the current copies. Saved choices remain "
                                       "available to retry.")),
        c.refused);
    EXPECT_EQ(shown(QStringLiteral("sync.download.done")), !c.refused);
    // After a failure the button is still shown but stays disabled; after success the Done button
    // takes its place.
    EXPECT_EQ(shown(kConfirmation), c.refused);
    if (c.refused) {
        EXPECT_FALSE(find(*sheet, kConfirmation)->isEnabled()) << "a new review is needed";
        EXPECT_TRUE(cancelButton()->isEnabled());
    } else {
        // Done closes the sheet, which still exists here because deleting on close is switched
        // off.
        find(*sheet, QStringLiteral("sync.download.done"))->click();
        EXPECT_FALSE(sheet->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DownloadOutcomeTest,
    ::testing::Values(OutcomeCase { "finished", false, "Copy downloaded to this device" },
        OutcomeCase { "failed", true, "Download a synced copy" }),
    [](const auto& info) { return std::string(info.param.name); });

// Changes the client while a download is under way. The late answer must not turn the closed sheet
// into a finished or a failed one.
TEST_F(SyncDownloadViewTest, AnAnswerAfterTheAccountChangedIsDropped)
{
    // The fake parks the call until release(), which leaves time to change the account in between.
    fake.hold(QStringLiteral("useCloud"));
    present(reviewOf(SyncRecord::Active { word(QStringLiteral("cloud")) }, word(QStringLiteral("mine"))));
    ASSERT_NE(confirmWith(QStringLiteral("Download")), nullptr);
    // The request must have reached the fake first, otherwise the client would change before
    // anything was sent and the test would prove nothing about late answers.
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("useCloud")) == 1; }));
    model->useClient(nullptr);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet closes with its presentation";
    fake.release(QStringLiteral("useCloud"));
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("useCloud")) == 0 && !model->loading(); }));
    // Gives a late answer one more turn to reach the sheet; without it the two checks below could
    // pass just because nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->finished());
    EXPECT_FALSE(sheet->failed());
}

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
TEST_F(SyncDownloadViewTest, TheSheetCanBeLookedAt)
{
    present(reviewOf(SyncRecord::Active { SyncValue(SyncValue::Snippet { QStringLiteral("sig"),
                         QStringLiteral("Best regards,\nAda Lovelace\nAnalytical Engines Ltd.") }) },
        SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral("Cheers, Ada") })));
    sheet->resize(620, 640);
    settle();
    keepScreenshot(*sheet, QStringLiteral("privacy-download"));
    // Scripted after the first picture, so the same sheet can be saved once before and once after
    // its failure.
    fake.failWith(QStringLiteral("useCloud"), std::make_exception_ptr(std::runtime_error("refused")));
    ASSERT_NE(confirmWith(QStringLiteral("Download")), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->failed() && !model->loading(); }));
    settle();
    keepScreenshot(*sheet, QStringLiteral("privacy-download-failed"));
    // present() is about to overwrite the pointer, so the first sheet is deleted here.
    delete sheet.data();
    // A null exception pointer takes the scripted failure back, and the next download finishes.
    fake.failWith(QStringLiteral("useCloud"), nullptr);
    present(reviewOf(SyncRecord::Active { word(QStringLiteral("Cantomelle")) }, std::nullopt));
    sheet->resize(620, 640);
    ASSERT_NE(confirmWith(QStringLiteral("Download")), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->finished() && !model->loading(); }));
    settle();
    keepScreenshot(*sheet, QStringLiteral("privacy-download-finished"));
}

} // namespace

namespace {

// The record is listed as active in each row; what differs is the state the review reports for it
// afterwards.
struct OpenerCase {
    const char* name;
    // What the model's review answers; none fails as unscripted.
    std::optional<SyncRecord::State> reviewed;
    bool opens;
};

// Starts from the privacy list instead of a hand-made review, so the download sheet is reached the
// way a user reaches it.
class DownloadOpenerTest : public SyncPrivacyFixture, public ::testing::WithParamInterface<OpenerCase> {
protected:
    // The name of a row's download button is this prefix plus the record's id: numbered(1) gives
    // an id whose first group is 00000001.
    QString downloadOf(int n) const { return QStringLiteral("sync.download.open.") + uuidString(numbered(n)); }
};

TEST_P(DownloadOpenerTest, AnActiveRecordOpensTheDownloadAndAnythingElseSaysWhyNot)
{
    const OpenerCase& c = GetParam();
    if (c.reviewed) {
        SyncConflictReview review;
        review.clientID = current->identity();
        review.accountID = account;
        review.record = SyncRecord { numbered(1), SyncValue::Kind::vocabulary, 2, *c.reviewed };
        fake.answers().conflictReview = review;
    }
    // Published as active even when the review says otherwise, because a deleted record has no
    // download button to click.
    publish({ activeWord(1, QStringLiteral("one")) });
    SyncPrivacyView& sheet = open();
    find(sheet, downloadOf(1))->click();
    // Set by the click itself, before the loop has turned.
    EXPECT_TRUE(sheet.opening());
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.opening(); }));
    EXPECT_EQ(fake.count(QStringLiteral("review")), 1);
    // The cast gives null both when no sheet opened and when a sheet of another type did, so a
    // wrong sheet also fails the check.
    auto* download = qobject_cast<SyncDownloadView*>(sheet.reviewSheet());
    EXPECT_EQ(download != nullptr, c.opens);
    if (c.opens) {
        EXPECT_FALSE(sheet.message());
        // The opener marked the review as a download to this device.
        EXPECT_TRUE(find(*download, kConfirmation)->isEnabled());
        download->reject();
    } else {
        EXPECT_EQ(sheet.message(), kOpenerFailure);
    }
}

INSTANTIATE_TEST_SUITE_P(Reviews, DownloadOpenerTest,
    ::testing::Values(OpenerCase { "active", SyncRecord::Active { word(QStringLiteral("one")) }, true },
        OpenerCase { "deletedMeanwhile", SyncRecord::Deleted { word(QStringLiteral("one")), 5 }, false },
        OpenerCase { "purgedMeanwhile", SyncRecord::Purged {}, false },
        OpenerCase { "notReviewed", std::nullopt, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Takes over downloadOf for plain TEST_F tests. They run without a parameter, so GetParam must not
// be called in them.
class DownloadOpenerStateTest : public DownloadOpenerTest { };

TEST_F(DownloadOpenerStateTest, OneOpenerAtATimeAndOnlyForASyncingScope)
{
    // An empty review is enough to keep the request from failing as unscripted; this test looks at
    // the buttons, not at the sheet that follows.
    fake.answers().conflictReview.emplace();
    fake.hold(QStringLiteral("review"));
    publish({ activeWord(1, QStringLiteral("one")), activeWord(2, QStringLiteral("two")),
        deletedWord(3, QStringLiteral("three")) });
    SyncPrivacyView& sheet = open();
    EXPECT_EQ(find(sheet, QStringLiteral("sync.download.open.") + uuidString(numbered(3))), nullptr)
        << "a deleted record has no download";
    find(sheet, downloadOf(1))->click();
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("review")) == 1; }));
    EXPECT_TRUE(sheet.opening());
    // While one review is awaited, the other ways to open a sheet are locked too: both downloads,
    // the second item's row and the kept copies.
    for (const QString& name : { downloadOf(1), downloadOf(2), QStringLiteral("sync.privacy.item.") + uuidString(numbered(2)),
             QStringLiteral("sync.privacy.kept.open") })
        EXPECT_FALSE(find(sheet, name)->isEnabled()) << name.toStdString();
    fake.release(QStringLiteral("review"));
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.opening(); }));
    EXPECT_EQ(fake.count(QStringLiteral("review")), 1);
    EXPECT_TRUE(find(sheet, downloadOf(2))->isEnabled());

    // Not while the record's scope is off here or its pause unconfirmed.
    sheet.close();
    // The third argument is the set of enabled scopes. Left empty, it turns the library scope off,
    // and the button of an otherwise downloadable record is disabled.
    publish({ activeWord(1, QStringLiteral("one")) }, {}, {});
    EXPECT_FALSE(find(open(), downloadOf(1))->isEnabled());
    // Leaves the scopes at their default, which enables the library again. open() then builds a
    // new view and destroys the earlier one.
    publish({ activeWord(1, QStringLiteral("one")) });
    SyncPrivacyView& shown = open();
    EXPECT_TRUE(find(shown, downloadOf(1))->isEnabled());
    // Nothing is published and no view is reopened here, so the disabled button shows that the
    // open view follows the model.
    model->addUnconfirmedPause(SyncScope::library);
    EXPECT_FALSE(find(shown, downloadOf(1))->isEnabled()) << "the rows follow the pause while the sheet is open";
}

TEST_F(DownloadOpenerStateTest, AnOpenerWhoseSheetWentAwayBeforeItStartedDoesNothing)
{
    fake.answers().conflictReview.emplace();
    publish({ activeWord(1, QStringLiteral("one")), deletedWord(2, QStringLiteral("two")) });
    // Covers both openers of a row, the download and the item itself, each in a view of its own.
    for (const QString& opener : { downloadOf(1), QStringLiteral("sync.privacy.item.") + uuidString(numbered(1)) }) {
        find(open(), opener)->click();
        // Destroys the view before the loop has turned, so the click has been made but its work
        // has not started.
        view.reset();
        // Lets leftover work of the destroyed view run now, so that a call it should not make
        // would be recorded below.
        settle();
    }
    EXPECT_TRUE(fake.calls().empty());
}

} // namespace
