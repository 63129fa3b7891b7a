/*
 * Drives the privacy sheet and its listing rules through real widgets: records and deletion
 * requests are published into the model, the sheet is opened, its controls are found by object
 * name, and the text, enabled state or dialog that results is checked. Most tests publish state
 * directly, and openers that wait on a client call are given answers or held by the fake client.
 * The last suite instead fills a server model and runs a sync, so that reviews are built from
 * records the client has stored. Opening a review is asynchronous, so a click is followed by
 * processing events until the sheet stops opening or the held call is waiting.
 */
#include "SyncPrivacyFixture.h"

#include "net/AccountError.h"
#include "sync/ui/SyncKeptCopiesView.h"
#include "sync/ui/SyncPrivacyEntry.h"
#include "sync/ui/SyncPrivacyListing.h"
#include "sync/ui/SyncPrivacyLocalReviewView.h"
#include "sync/ui/SyncPrivacyReviewView.h"
#include "ui/LazyRowStack.h"

#include <QAccessible>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
namespace Listing = cantomelle::SyncPrivacyListing;
using Tab = SyncPrivacyTab;
using Status = SyncPrivacyReceipt::Status;

namespace {

// Numbers run upwards from the given start, so words(3, 5) yields items 5, 6 and 7 with the texts
// "word 5" to "word 7". A count of zero yields an empty list.
std::vector<SyncRecord> words(int count, int from = 1)
{
    std::vector<SyncRecord> made;
    for (int i = 0; i < count; ++i)
        made.push_back(activeWord(from + i, QStringLiteral("word %1").arg(from + i)));
    return made;
}

class SyncPrivacyViewTest : public SyncPrivacyFixture { };

// The page is the one asked for, which may lie past the end; rows, range and the two pager flags
// describe the page that is then shown. The range holds an en dash, so it has to be read as UTF-8.
struct PageCase {
    const char* name;
    int items;
    int page;
    int rows;
    const char* range;
    bool previous;
    bool next;
};

class PagingTest : public SyncPrivacyViewTest, public ::testing::WithParamInterface<PageCase> { };

TEST_P(PagingTest, ThePageShowsItsRowsRangeAndPagerButtons)
{
    const PageCase& c = GetParam();
    publish(words(c.items));
    SyncPrivacyView& sheet = open();
    sheet.setPage(c.page);
    EXPECT_EQ(sheet.itemCount(), c.items);
    // The row count covers the whole page, while the buttons counted next may be fewer, since rows
    // outside the viewport have no widgets yet. That is why the second check is an upper bound.
    EXPECT_EQ(find<LazyRowStack>(sheet, QStringLiteral("sync.privacy.rows"))->rowCount(), c.rows);
    EXPECT_LE(shownButtons(sheet, QStringLiteral("sync.privacy.item.")), c.rows) << "only the rows on screen are built";
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.range")), QString::fromUtf8(c.range));
    EXPECT_EQ(find(sheet, QStringLiteral("sync.privacy.previous"))->isEnabled(), c.previous);
    EXPECT_EQ(find(sheet, QStringLiteral("sync.privacy.next"))->isEnabled(), c.next);
    // Visibility is asked relative to the sheet, so the answer does not depend on whether the
    // window itself is on screen.
    EXPECT_EQ(find<QLabel>(sheet, QStringLiteral("sync.privacy.empty"))->isVisibleTo(&sheet), c.items == 0);
}

// A page holds 48 items. With 49 items, page 0 shows 1–48 and page 1 the single item left over;
// asking for page 5 lands on page 1 as well, so the last two cases expect the same result.
INSTANTIATE_TEST_SUITE_P(Counts, PagingTest,
    ::testing::Values(PageCase { "empty", 0, 0, 0, "0–0 of 0", false, false },
        PageCase { "one", 1, 0, 1, "1–1 of 1", false, false },
        PageCase { "exactly48", 48, 0, 48, "1–48 of 48", false, false },
        PageCase { "fortyNineFirst", 49, 0, 48, "1–48 of 49", false, true },
        PageCase { "fortyNineSecond", 49, 1, 1, "49–49 of 49", true, false },
        PageCase { "pastTheEnd", 49, 5, 1, "49–49 of 49", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncPrivacyViewTest, ThePageFollowsItemsLeavingAndATabChangeStartsOver)
{
    // 97 items make pages of 48, 48 and 1, so page 2 exists with one row. Falling to 60 leaves
    // pages of 48 and 12, and the sheet has to step back to page 1.
    publish(words(97));
    SyncPrivacyView& sheet = open();
    sheet.setPage(2);
    ASSERT_EQ(sheet.page(), 2);
    publish(words(60));
    EXPECT_EQ(sheet.page(), 1) << "the last page that has items";
    publish({});
    EXPECT_EQ(sheet.page(), 0);
    // The sheet is moved off page 0 again first; otherwise a page of 0 after the tab change could
    // be left over from the empty list above.
    publish(words(60));
    sheet.setPage(1);
    sheet.setTab(Tab::deleted);
    EXPECT_EQ(sheet.page(), 0);
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.empty")), QStringLiteral("No deleted items in this device’s synced copy."));
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.footnote")),
        QStringLiteral("Recovery is available for 30 days. The server checks the deadline."));
    EXPECT_TRUE(find(sheet, QStringLiteral("sync.privacy.tab.deleted"))->isChecked());
    EXPECT_FALSE(find(sheet, QStringLiteral("sync.privacy.tab.synced"))->isChecked());
    EXPECT_FALSE(find(sheet, QStringLiteral("sync.privacy.retry"))->isVisibleTo(&sheet));
    // The retry button belongs to the requests tab and the recovery footnote does not, so both
    // flip against the checks made on the deleted tab.
    sheet.setTab(Tab::requests);
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.empty")), QStringLiteral("No deletion requests waiting for a sync update."));
    EXPECT_TRUE(find(sheet, QStringLiteral("sync.privacy.retry"))->isVisibleTo(&sheet));
    EXPECT_FALSE(find<QLabel>(sheet, QStringLiteral("sync.privacy.footnote"))->isVisibleTo(&sheet));
}

TEST_F(SyncPrivacyViewTest, ATabTurnsOnByItsToggleAsAScreenReaderUsesIt)
{
    SyncPrivacyView& sheet = open();
    // A failed ASSERT leaves just this lambda, not the test, and it compiles here because the
    // lambda returns nothing. The action goes through the accessibility interface rather than
    // click(), which is the path assistive software takes.
    const auto toggle = [&](const QString& name) {
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(find(sheet, name));
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->actionInterface(), nullptr);
        tab->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(QStringLiteral("sync.privacy.tab.deleted"));
    EXPECT_EQ(sheet.tab(), Tab::deleted);
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.empty")), QStringLiteral("No deleted items in this device’s synced copy."));
    EXPECT_FALSE(find(sheet, QStringLiteral("sync.privacy.tab.synced"))->isChecked());
    // A second toggle would switch an ordinary checkable button off. Here it must leave the tab
    // selected, since the sheet always needs one current tab.
    toggle(QStringLiteral("sync.privacy.tab.deleted"));
    EXPECT_EQ(sheet.tab(), Tab::deleted) << "the current tab stays on";
    EXPECT_TRUE(find(sheet, QStringLiteral("sync.privacy.tab.deleted"))->isChecked());
}

// An empty receipt has two meanings, told apart by the requested flag: no request at all, or a
// request still without an answer. The synced number is how many records that tab should list.
struct VisibleCase {
    const char* name;
    std::optional<Status> receipt;
    bool requested;
    int synced;
};

class VisibleRecordsTest : public ::testing::TestWithParam<VisibleCase> { };

TEST_P(VisibleRecordsTest, ARecordWithASettledOrWaitingRequestIsListedUnderRequestsOnly)
{
    const VisibleCase& c = GetParam();
    // One active, one deleted and one purged record. The request below targets the active one, so
    // just the synced count can vary between cases, while the deleted tab must list record 2 each
    // time.
    const std::vector<SyncRecord> records { activeWord(1, QStringLiteral("one")), deletedWord(2, QStringLiteral("two")),
        SyncRecord { numbered(3), SyncValue::Kind::vocabulary, 3, SyncRecord::Purged {} } };
    std::vector<SyncPrivacyDeletion> requests;
    if (c.requested) {
        SyncPrivacyDeletion request { numbered(40), numbered(1) };
        if (c.receipt)
            request.receipt = receipt(request.id, *c.receipt);
        requests.push_back(request);
    }
    EXPECT_EQ(int(Listing::visibleRecords(records, requests, Tab::synced).size()), c.synced);
    ASSERT_EQ(Listing::visibleRecords(records, requests, Tab::deleted).size(), 1u) << "the purged one never shows";
    EXPECT_EQ(Listing::visibleRecords(records, requests, Tab::deleted).front().id, numbered(2));
}

// Conflict is the one receipt that keeps the record in the synced tab. With a request that has no
// receipt, or any other status listed here, the record leaves it and the count drops from 1 to 0.
INSTANTIATE_TEST_SUITE_P(Receipts, VisibleRecordsTest,
    ::testing::Values(VisibleCase { "noRequest", std::nullopt, false, 1 },
        VisibleCase { "noReceipt", std::nullopt, true, 0 }, VisibleCase { "conflict", Status::conflict, true, 1 },
        VisibleCase { "notFound", Status::notFound, true, 0 }, VisibleCase { "deleted", Status::deleted, true, 0 },
        VisibleCase { "purged", Status::purged, true, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// The button is an object name prefix, completed with the record's identifier, and an empty string
// means that no review is offered. The applied and failed flags reach the status text function
// alone; the published sheet is not given them.
struct RequestCase {
    const char* name;
    std::optional<Status> receipt;
    bool applied;
    bool failed;
    const char* status;
    const char* button;
};

class RequestRowTest : public SyncPrivacyViewTest, public ::testing::WithParamInterface<RequestCase> { };

TEST_P(RequestRowTest, AReceiptChoosesTheStatusAndTheButton)
{
    const RequestCase& c = GetParam();
    // The record's identifier is spelled out because its first eight digits form the row title,
    // "Item ABCDEF12". It differs from the request's own identifier, so mixing up the two would
    // show.
    SyncPrivacyDeletion request { numbered(0x40), QUuid(QStringLiteral("{ABCDEF12-3456-4789-8ABC-DEF012345678}")),
        SyncValue::Kind::writingPreferences };
    if (c.receipt)
        request.receipt = receipt(request.id, *c.receipt);
    sync::UuidSet applied;
    sync::UuidSet failures;
    if (c.applied)
        applied.insert(request.id);
    if (c.failed)
        failures.insert(request.id);
    // Looked up by the request's identifier, never the record's.
    const sync::UuidSet byRecord { request.recordID };
    EXPECT_EQ(Listing::requestStatusText(request, applied, failures), QString::fromUtf8(c.status));
    // With the record's identifier in both sets the text must stay as it was with empty ones.
    // Cases that set a flag are left out, because their expected text depends on the request
    // really being in a set.
    if (!c.applied && !c.failed) {
        EXPECT_EQ(Listing::requestStatusText(request, byRecord, byRecord), QString::fromUtf8(c.status));
    }

    publish({}, { request });
    SyncPrivacyView& sheet = open();
    sheet.setTab(Tab::requests);
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.requestKind")), QStringLiteral("Writingpreferences"));
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.requestItem")), QStringLiteral("Item ABCDEF12"));
    const QString record = uuidString(request.recordID);
    // Adding up both prefixes catches a row that offers two reviews at once as well as one that
    // offers none. Which of the two it is gets checked separately below.
    EXPECT_EQ(shownButtons(sheet, QStringLiteral("sync.privacy.reviewConflict.") + record)
            + shownButtons(sheet, QStringLiteral("sync.privacy.reviewLocal.") + record),
        *c.button ? 1 : 0);
    if (*c.button) {
        EXPECT_NE(find(sheet, QString::fromUtf8(c.button) + record), nullptr);
    }
}

// A failure outranks an application: the purged case is in both sets and still expects the text
// that asks for a review. A deleted receipt in neither set reads as waiting, and in the applied
// set as done.
INSTANTIATE_TEST_SUITE_P(Receipts, RequestRowTest,
    ::testing::Values(RequestCase { "none", std::nullopt, false, false,
                          "Request saved. Cloud deletion is not yet confirmed.", "" },
        RequestCase { "notFound", Status::notFound, false, false,
            "No cloud copy was found. Review this device’s copy to keep or remove it.", "sync.privacy.reviewLocal." },
        RequestCase { "conflict", Status::conflict, false, false, "The cloud copy changed. Review it before deleting.",
            "sync.privacy.reviewConflict." },
        RequestCase { "deletedWaiting", Status::deleted, false, false,
            "Deleted from cloud. Local application is still waiting.", "sync.privacy.reviewLocal." },
        RequestCase { "deletedApplied", Status::deleted, true, false,
            "Deleted from cloud. This device has applied the request. Sync to update Recently Deleted.",
            "sync.privacy.reviewLocal." },
        RequestCase { "purgedFailedAndApplied", Status::purged, true, true,
            "Permanently removed from cloud. This device’s copy needs review before the local step can finish.",
            "sync.privacy.reviewLocal." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncPrivacyListingTest, KindsAreHeadedAsOneCapitalisedWord)
{
    using K = SyncValue::Kind;
    // Names made of two words keep just their first capital, so writingPreferences becomes
    // "Writingpreferences" rather than being split or keeping its inner capital.
    const std::vector<std::pair<K, QString>> kinds { { K::vocabulary, QStringLiteral("Vocabulary") },
        { K::snippet, QStringLiteral("Snippet") }, { K::writingPreferences, QStringLiteral("Writingpreferences") },
        { K::dictation, QStringLiteral("Dictation") }, { K::learnedSpelling, QStringLiteral("Learnedspelling") },
        { K::emoji, QStringLiteral("Emoji") } };
    for (const auto& [kind, heading] : kinds)
        EXPECT_EQ(Listing::kindHeading(kind), heading);
}

TEST_F(SyncPrivacyViewTest, ARowWaitingForItsRestoreCannotBeOpened)
{
    // The state is put together by hand because this row needs a pending mutation beside its
    // record. Records are keyed by their own identifier and pending entries by the mutation's; the
    // restore names the record it concerns, which links it to the row.
    SyncDeviceState state = SyncDeviceState::init(account);
    state.enabledScopes = { SyncScope::library };
    const SyncRecord waiting = deletedWord(2, QStringLiteral("two"));
    state.replica.records.emplace(waiting.id, waiting);
    state.replica.pending.emplace(numbered(9),
        SyncMutation { numbered(9), account, waiting.id, SyncValue::Kind::vocabulary, 2, SyncMutation::Restore {},
            word(QStringLiteral("two")) });
    model->publishState(state, *current);
    SyncPrivacyView& sheet = open();
    sheet.setTab(Tab::deleted);
    EXPECT_EQ(text(sheet, QStringLiteral("sync.privacy.caption")), QStringLiteral("Restore waiting to sync"));
    EXPECT_FALSE(find(sheet, QStringLiteral("sync.privacy.item.") + uuidString(waiting.id))->isEnabled());
}

TEST_F(SyncPrivacyViewTest, AFailedOpeningShowsItsTextUntilTheTabChanges)
{
    // Published, but not in the client's store: the review cannot be built.
    publish({ activeWord(7, QStringLiteral("seven")) });
    SyncPrivacyView& sheet = open();
    find(sheet, QStringLiteral("sync.privacy.item.") + uuidString(numbered(7)))->click();
    // The click merely starts the opening, so the sheet must report it at once. The outcome
    // arrives while events are processed, and the message and missing dialog are meaningful only
    // after that.
    EXPECT_TRUE(sheet.opening());
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.opening(); }));
    EXPECT_EQ(sheet.message(), QStringLiteral("This item needs a fresh sync or a changed-copy review. Restore also "
                                              "needs sync enabled. No change was requested."));
    EXPECT_EQ(sheet.reviewSheet(), nullptr);
    sheet.setTab(Tab::requests);
    EXPECT_FALSE(sheet.message());
}

// When scripted, the fake holds a local review to hand back; otherwise no answer is set and the
// opener has to end in its refusal text.
struct LocalOpenCase {
    const char* name;
    bool scripted;
};

class LocalOpenerTest : public SyncPrivacyViewTest, public ::testing::WithParamInterface<LocalOpenCase> { };

TEST_P(LocalOpenerTest, TheDevicesCopyOpensItsReviewOrSaysWhyNot)
{
    SyncPrivacyDeletion request { numbered(0x40), numbered(1) };
    request.receipt = receipt(request.id, Status::deleted);
    if (GetParam().scripted) {
        // The answer is tied to the current client's identity and to the same request that is
        // published, receipt included. It has to be in place before the click that asks for it.
        SyncPrivacyLocalReview local;
        local.clientID = current->identity();
        local.deletion = request;
        local.local = SyncLocalReview { QStringLiteral("f"), word(QStringLiteral("one")), false };
        fake.answers().privacyLocal = local;
    }
    publish({ activeWord(1, QStringLiteral("one")) }, { request });
    SyncPrivacyView& sheet = open();
    sheet.setTab(Tab::requests);
    find(sheet, QStringLiteral("sync.privacy.reviewLocal.") + uuidString(numbered(1)))->click();
    EXPECT_TRUE(processEventsUntil([&] { return !sheet.opening(); }));
    if (GetParam().scripted) {
        EXPECT_FALSE(sheet.message());
        ASSERT_NE(qobject_cast<SyncPrivacyLocalReviewView*>(sheet.reviewSheet()), nullptr);
        // The tab is moved away while the review is open, so that ending on requests can be put
        // down to closing the review and not to a tab that had stayed there.
        sheet.setTab(Tab::synced);
        sheet.reviewSheet()->reject();
        EXPECT_EQ(sheet.tab(), Tab::requests) << "a closed review returns to the saved requests";
    } else {
        EXPECT_EQ(sheet.message(), QStringLiteral("This device’s copy could not be reviewed. No local change was "
                                                  "requested. Reopen this review to try again."));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LocalOpenerTest,
    ::testing::Values(LocalOpenCase { "reviewed", true }, LocalOpenCase { "refused", false }),
    [](const auto& info) { return std::string(info.param.name); });

// The call is the name under which the fake holds the request back, and the button is a full
// object name including the record's identifier, to be found on the given tab.
struct LateOpenCase {
    const char* name;
    const char* call;
    Tab tab;
    const char* button;
};

class LateOpenerTest : public SyncPrivacyViewTest, public ::testing::WithParamInterface<LateOpenCase> { };

TEST_P(LateOpenerTest, AnAccountChangeWhileAnOpenerWaitsClosesTheSheetAndOpensNothing)
{
    const LateOpenCase& c = GetParam();
    const QString call = QString::fromLatin1(c.call);
    SyncPrivacyDeletion request { numbered(0x40), numbered(1) };
    request.receipt = receipt(request.id, Status::deleted);
    // Both answers are supplied whichever call is held, so a review that stays closed cannot be
    // explained by the fake having nothing to return.
    fake.answers().privacyLocal.emplace();
    fake.answers().conflictReview = SyncConflictReview { current->identity(), account, {},
        activeWord(2, QStringLiteral("two")), std::nullopt, std::nullopt, {}, false };
    // The hold must be in place before the click. Waiting for a count of one then proves that the
    // call is under way when the client is taken from the model.
    fake.hold(call);
    publish({ activeWord(1, QStringLiteral("one")), activeWord(2, QStringLiteral("two")) }, { request });
    SyncPrivacyView& sheet = open();
    sheet.setTab(c.tab);
    find(sheet, QString::fromLatin1(c.button))->click();
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(call) == 1; }));
    model->useClient(nullptr);
    EXPECT_FALSE(sheet.isVisible());
    fake.release(call);
    EXPECT_TRUE(processEventsUntil([&] { return fake.waiting(call) == 0; }));
    // The count reaching zero shows that the call was let go, but a follow-up may still be queued.
    // One more round of events lets it run before the checks that nothing opened and no message
    // appeared.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.reviewSheet(), nullptr);
    EXPECT_FALSE(sheet.message());
}

// The two identifiers belong to records 1 and 2: the first has the deletion request and sits under
// requests, the second has none and is opened from the synced tab.
INSTANTIATE_TEST_SUITE_P(Openers, LateOpenerTest,
    ::testing::Values(LateOpenCase { "local", "reviewPrivacyLocal", Tab::requests,
                          "sync.privacy.reviewLocal.00000001-0000-4000-8000-000000000000" },
        LateOpenCase { "download", "review", Tab::synced, "sync.download.open.00000002-0000-4000-8000-000000000000" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncPrivacyViewTest, CheckingIsOfferedWhileAnEnabledScopeIsNotPausedHere)
{
    // Two scopes are enabled so that pausing one leaves another to check. The button goes off only
    // once both history and library are paused.
    publish({}, {}, { SyncScope::library, SyncScope::history });
    SyncPrivacyView& sheet = open();
    EXPECT_TRUE(find(sheet, QStringLiteral("sync.privacy.refresh"))->isEnabled());
    model->addUnconfirmedPause(SyncScope::history);
    EXPECT_TRUE(find(sheet, QStringLiteral("sync.privacy.refresh"))->isEnabled());
    model->addUnconfirmedPause(SyncScope::library);
    EXPECT_FALSE(find(sheet, QStringLiteral("sync.privacy.refresh"))->isEnabled());
}

TEST_F(SyncPrivacyViewTest, TheEntryOpensTheSheetOnlyWithAClient)
{
    QWidget page;
    QWidget* entry = makeSyncPrivacyEntry(*model, &page);
    auto* button = qobject_cast<QPushButton*>(entry);
    ASSERT_NE(button, nullptr);
    auto* words = button->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), QStringLiteral("Synced items & Recently Deleted"));
    EXPECT_EQ(words->textFormat(), Qt::PlainText) << "the & shown, not a mnemonic";
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Synced items & Recently Deleted"));
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("tray.full"));
    EXPECT_GE(button->minimumHeight(), 44);
    EXPECT_TRUE(button->isEnabled());
    page.show();
    button->click();
    auto* sheet = page.findChild<SyncPrivacyView*>();
    ASSERT_NE(sheet, nullptr);
    // Taking the client away must disable the entry and also remove the open sheet. The search
    // ends in null only when the sheet is no longer a child of the page, so hiding it would not be
    // enough; this may take some event processing.
    model->useClient(nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(processEventsUntil([&] { return page.findChild<SyncPrivacyView*>() == nullptr; }))
        << "the sheet closed with its presentation";
}

} // namespace

namespace {

// Words on the server pulled by a pass of the model, so that the client's store holds them.
class SyncPrivacyOpenersTest : public SyncPrivacyFixture {
protected:
    // A skip raised in the base SetUp returns from that function alone, so it has to be tested for
    // here or the rest would run without its fixture. The server is filled before the client
    // syncs, and the two records expected at the end are the active word 1 and the deleted word 2.
    void SetUp() override
    {
        SyncPrivacyFixture::SetUp();
        if (IsSkipped())
            return;
        putOnServer(1, QStringLiteral("one"));
        putOnServer(2, QStringLiteral("two"));
        // The deletion is based on the revision the server holds at that moment, read inside the
        // same edit, so it applies to the word just put there.
        server.edit([&](SyncServerModel& server) {
            server.mutate(SyncMutation { QUuid::createUuid(), account, numbered(2), SyncValue::Kind::vocabulary,
                server.records().at(numbered(2)).revision, SyncMutation::Delete {}, word(QStringLiteral("two")) });
        });
        current = clientWith({ SyncScope::library });
        model->useClient(current);
        test::waitFor(model->syncScopeNow(SyncScope::library));
        ASSERT_EQ(model->privacyRecords().size(), 2u);
    }

    // Creates or overwrites a word. A number the server does not know gets base revision 0, and a
    // known one its current revision, so a second call for the same number counts as an update of
    // the latest copy.
    void putOnServer(int n, const QString& written)
    {
        server.edit([&](SyncServerModel& server) {
            const auto found = server.records().find(numbered(n));
            const qint64 base = found == server.records().end() ? 0 : found->second.revision;
            server.mutate(SyncMutation { QUuid::createUuid(), account, numbered(n), SyncValue::Kind::vocabulary, base,
                SyncMutation::Put { word(written) }, std::nullopt });
        });
    }

    // Returns the review dialog, or null when the opening failed, in which case the caller finds
    // the reason in the sheet's message. The wait uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QDialog* openFrom(SyncPrivacyView& sheet, const QString& button)
    {
        find(sheet, button)->click();
        EXPECT_TRUE(processEventsUntil([&] { return !sheet.opening(); }));
        return sheet.reviewSheet();
    }
};

TEST_F(SyncPrivacyOpenersTest, AnActiveRecordOpensItsDeletionAndADeletedOneItsRestore)
{
    SyncPrivacyView& sheet = open();
    // Both tabs use the same button name prefix, so it is the state of the record that decides
    // between the deletion and the restore dialog. Each dialog is closed before the test moves on.
    QDialog* deletion = openFrom(sheet, QStringLiteral("sync.privacy.item.") + uuidString(numbered(1)));
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->windowTitle(), QStringLiteral("Delete from all devices?"));
    deletion->reject();
    sheet.setTab(SyncPrivacyTab::deleted);
    QDialog* restore = openFrom(sheet, QStringLiteral("sync.privacy.item.") + uuidString(numbered(2)));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->windowTitle(), QStringLiteral("Restore this item?"));
    restore->reject();
}

TEST_F(SyncPrivacyOpenersTest, ARecordWhoseRequestMetANewerCopyOpensThatRequestsReview)
{
    // The order makes the conflict: the review is taken of "one", the server's copy then changes,
    // and the confirmation still refers to the older copy. Confirming succeeds all the same, since
    // the request is saved and the conflict is reported in its receipt.
    const SyncDeletionReview review = test::waitFor(model->reviewDeletion(numbered(1)));
    putOnServer(1, QStringLiteral("one, changed elsewhere"));
    ASSERT_TRUE(test::waitFor(model->confirmDeletion(review)));
    ASSERT_EQ(model->privacyRequests().size(), 1u);
    ASSERT_EQ(model->privacyRequests().front().receipt->status, Status::conflict);
    SyncPrivacyView& sheet = open();
    EXPECT_EQ(sheet.itemCount(), 1) << "the record stays in its tab";
    QDialog* conflict = openFrom(sheet, QStringLiteral("sync.privacy.item.") + uuidString(numbered(1)));
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(conflict->windowTitle(), QStringLiteral("Delete from all devices?")) << "the newer copy is reviewed";
    // The window title is the same as for an ordinary deletion, so the preview is what proves that
    // the newer text is being reviewed and not the copy from the last sync.
    QLabel* preview = find<QLabel>(*conflict, QStringLiteral("sync.privacy.preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->text().contains(QStringLiteral("one, changed elsewhere")));
    conflict->reject();
    EXPECT_EQ(sheet.tab(), SyncPrivacyTab::requests);

    // Refused by the server: the review cannot be read.
    server.setHostility(SyncHostility { SyncHostility::Kind::status, 500 });
    // Closing the conflict review left the sheet on requests, where this button is. The returned
    // dialog is ignored because the opening is meant to fail; the message and the absent review
    // are checked instead.
    openFrom(sheet, QStringLiteral("sync.privacy.reviewConflict.") + uuidString(numbered(1)));
    EXPECT_EQ(sheet.message(), QStringLiteral("The current cloud copy could not be reviewed. Nothing was changed. Try "
                                              "again when you’re connected."));
    EXPECT_EQ(sheet.reviewSheet(), nullptr);
}

} // namespace
