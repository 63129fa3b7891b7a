/*
 * Checks how captures already on the device are offered in pages and included in history sync, by
 * the user's choice or by the automatic backfill. The model works over a fake store that logs
 * calls by name, holds a device state the tests may alter and lists what was committed. A typical
 * test gets a page, makes it or its surroundings out of date, and then checks both the model's
 * answer and that nothing was committed. Held reviews and held stages keep work open so that a
 * client change or a second request falls in the middle of it.
 */
#include "net/AccountError.h"
#include "support/sync/FakeHistorySelection.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using Source = HistorySelectionReview::Source;

namespace {

// Gives true only for an AccountError of the kind invalidSession. A page that arrives normally
// gives false, and an exception of another type passes through and fails the test.
bool isInvalidSession(QCoro::Task<HistorySelectionReview>& task)
{
    try {
        test::waitFor(task);
    } catch (const AccountError& error) {
        return error.kind() == AccountError::Kind::invalidSession;
    }
    return false;
}

std::vector<CaptureResult> captures(int count)
{
    std::vector<CaptureResult> made;
    for (int n = 1; n <= count; ++n)
        made.push_back(selectionCapture(n));
    return made;
}

sync::UuidSet idsOf(const HistorySelectionReview& page)
{
    sync::UuidSet ids;
    for (const CaptureResult& capture : page.captures)
        ids.insert(capture.id);
    return ids;
}

class SyncModelHistorySelectionTest : public SyncModelFixture {
protected:
    void SetUp() override
    {
        SyncModelFixture::SetUp();
        // The model writes its backfill flag to this memory, which is how the tests can read the
        // flag from the fixture.
        model->setPauseMemory(memory);
    }

    // A client of the account with `scopes` on, shown by the model over the fake store.
    std::shared_ptr<SyncClient> ready(std::set<SyncScope> scopes = { SyncScope::history })
    {
        std::shared_ptr<SyncClient> made = clientWith(scopes);
        model->useClient(made);
        model->attachBindings(selection.over(fake.bindings()));
        // This pass makes the model show the client's state. Where library is off it ends after
        // the recover step, and in neither case does it ask the selection for a history page, so
        // the log of selection calls starts empty.
        test::waitFor(model->syncScopeNow(SyncScope::library));
        return made;
    }

    HistorySelectionReview firstPage() { return test::waitFor(model->reviewRecentSelection(0)); }

    bool includeRecent(HistorySelectionReview page, sync::UuidSet ids)
    {
        return test::waitFor(model->includeRecentSelection(std::move(page), std::move(ids)));
    }

    SyncPauseMemory memory = SyncPauseMemory::memoryOnly();
    FakeSyncBindings fake;
    FakeHistorySelection selection { account };
};

// Each case takes a fresh page of 64 out of 70 captures and spoils one thing before including it.
// The unspoiled run after the loop shows that the same steps succeed otherwise, so a refusal comes
// from the spoiled part.
TEST_F(SyncModelHistorySelectionTest, EveryIncludeStepFailureStagesNothing)
{
    ready();
    selection.offer(Source::recent, captures(70));
    struct Case {
        const char* name;
        // The page and the ids are what the caller submits; the state is the store's own, changed
        // as if something had happened since the page was read.
        std::function<void(HistorySelectionReview&, sync::UuidSet&, SyncDeviceState&)> spoil;
    };
    // The limit on ids is tested from both sides: none and 65 are refused, and exactly 64 pass
    // after the loop. The 65 come from adding one new id to the 64 of a full page.
    const Case cases[] = {
        { "wrongAccount",
            [](HistorySelectionReview& page, sync::UuidSet&, SyncDeviceState&) { page.accountID = otherAccount; } },
        { "disabled: consent changed",
            [](HistorySelectionReview& page, sync::UuidSet&, SyncDeviceState&) {
                page.consentID = QUuid::createUuid();
            } },
        { "disabled: history off",
            [](HistorySelectionReview&, sync::UuidSet&, SyncDeviceState& state) {
                state.enabledScopes.erase(SyncScope::history);
            } },
        { "no ids", [](HistorySelectionReview&, sync::UuidSet& ids, SyncDeviceState&) { ids.clear(); } },
        { "65 ids",
            [](HistorySelectionReview&, sync::UuidSet& ids, SyncDeviceState&) { ids.insert(QUuid::createUuid()); } },
        { "an id not on the page",
            [](HistorySelectionReview& page, sync::UuidSet& ids, SyncDeviceState&) {
                // One id is valid and one is not, so a stray id must refuse the whole choice and
                // not merely be skipped.
                ids = { page.captures[0].id, QUuid::createUuid() };
            } },
        { "a repeated capture",
            [](HistorySelectionReview& page, sync::UuidSet& ids, SyncDeviceState&) {
                // The chosen id is on the page, but the page now lists it twice; the refusal is
                // about the page, since a set cannot hold a repeated id.
                page.captures[1].id = page.captures[0].id;
                ids = { page.captures[0].id };
            } },
        { "inconsistentRevision: enrolled meanwhile",
            [](HistorySelectionReview& page, sync::UuidSet& ids, SyncDeviceState& state) {
                // Only the second of the two ids is enrolled, yet the first must not be staged
                // either: the choice is taken whole or not at all.
                ids = { page.captures[0].id, page.captures[1].id };
                state.history.enrolled.insert(page.captures[1].id);
            } },
        { "inconsistentRevision: a record meanwhile",
            [](HistorySelectionReview& page, sync::UuidSet& ids, SyncDeviceState& state) {
                ids = { page.captures[0].id };
                state.remoteAdoptions.emplace(page.captures[0].id, SyncRemoteAdoption {});
            } },
    };
    const SyncDeviceState clean = selection.deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may have changed the device state, so each one starts again from the clean copy;
        // otherwise one case's change could cause the next one's refusal.
        selection.deviceState() = clean;
        HistorySelectionReview page = firstPage();
        ASSERT_EQ(page.captures.size(), 64u);
        sync::UuidSet ids = idsOf(page);
        c.spoil(page, ids, selection.deviceState());
        // Taken after the spoiling, because some cases change the history themselves. Compared
        // with clean, the capture enrolled by the case would look like something the include had
        // written.
        const SyncDeviceState before = selection.deviceState();
        EXPECT_FALSE(includeRecent(page, ids));
        EXPECT_EQ(model->failure(), SyncModelFailure::unavailable);
        EXPECT_TRUE(selection.committed().empty());
        EXPECT_EQ(selection.deviceState().replica.pending.size(), before.replica.pending.size());
        EXPECT_EQ(selection.deviceState().history, before.history);
    }
    selection.deviceState() = clean;
    const HistorySelectionReview page = firstPage();
    EXPECT_TRUE(includeRecent(page, idsOf(page))) << "exactly 64 ids proceed";
    EXPECT_FALSE(model->failure().has_value());
    EXPECT_EQ(selection.committed().size(), 64u);
    EXPECT_EQ(selection.deviceState().replica.pending.size(), 64u);
    EXPECT_EQ(selection.deviceState().history.enrolled.size(), 64u);
    // Of the 70 offered, 64 are now enrolled, which leaves 6 for the next first page.
    EXPECT_EQ(firstPage().captures.size(), 6u) << "the included ones are no longer offered";
}

TEST_F(SyncModelHistorySelectionTest, APageOfTheOtherSourceIsRefusedBeforeTheIncludeStep)
{
    ready();
    selection.offer(Source::recent, captures(3));
    const HistorySelectionReview page = firstPage();
    EXPECT_FALSE(test::waitFor(model->includeArchiveSelection(page, idsOf(page))));
    // The model does pass the call on to the store once; the refusal shows in the false answer and
    // in the empty list of commits.
    EXPECT_EQ(selection.count(QStringLiteral("includeArchive")), 1);
    EXPECT_TRUE(selection.committed().empty());
}

TEST_F(SyncModelHistorySelectionTest, APageOfAnotherClientStartsNothingAndPublishesNothing)
{
    ready();
    selection.offer(Source::recent, captures(3));
    const HistorySelectionReview page = firstPage();
    // The new client has the same history scope as the old one, so matching scopes do not make an
    // old page valid.
    model->useClient(clientWith({ SyncScope::history }));
    // The spy is made after the client change so that signals from the change itself are not
    // counted.
    const QSignalSpy changes(model.get(), &SyncModel::changed);
    EXPECT_FALSE(includeRecent(page, idsOf(page)));
    EXPECT_EQ(selection.count(QStringLiteral("includeHistory")), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(model->loading());
}

TEST_F(SyncModelHistorySelectionTest, PagesAreRefusedWhileBusyPausedOrWhenTheClientChangedMeanwhile)
{
    ready();
    selection.offer(Source::archive, captures(3));
    // Holding this call keeps the history pass unfinished, so the model is still loading when the
    // page is asked for.
    fake.hold(QStringLiteral("stageHistory"));
    QCoro::Task<void> passing = model->syncScopeNow(SyncScope::history);
    ASSERT_TRUE(model->loading());
    QCoro::Task<HistorySelectionReview> busy = model->reviewArchiveSelection(0);
    EXPECT_TRUE(isInvalidSession(busy));
    EXPECT_TRUE(selection.calls().empty()) << "refused without calling the store";
    fake.release(QStringLiteral("stageHistory"));
    // The pass has to end before the next part, or the model would still be busy and the next
    // refusal would have the wrong cause.
    finish(passing);

    selection.holdReviews();
    QCoro::Task<HistorySelectionReview> overlapping = model->reviewArchiveSelection(0);
    // The client may be changed only once the review is waiting inside the store; changed earlier,
    // the test would not cover a page that was read for one client and arrives under another.
    ASSERT_TRUE(processEventsUntil([&] { return selection.waitingReviews() == 1; }));
    model->useClient(clientWith({ SyncScope::history }));
    selection.releaseReviews();
    EXPECT_TRUE(isInvalidSession(overlapping));

    // The new client is set up as ready does it, which leaves the pause as the only reason for the
    // third refusal.
    model->attachBindings(selection.over(fake.bindings()));
    test::waitFor(model->syncScopeNow(SyncScope::library));
    // The page is asked for without waiting for the pause to finish, so the pause has to hold from
    // the moment it is requested.
    QCoro::Task<void> pausing = model->pauseScope(SyncScope::history);
    QCoro::Task<HistorySelectionReview> paused = model->reviewRecentSelection(0);
    EXPECT_TRUE(isInvalidSession(paused));
    finish(pausing);
}

// The 130 captures go as pages of 64, 64 and 2, and a fourth, empty page ends the run: four
// reviews and three includes make seven calls. Included captures drop out of the offer, so the
// offset must stay 0; asking from 64 after the first include would step over 64 captures not yet
// included.
TEST_F(SyncModelHistorySelectionTest, TheBackfillQueuesFirstPagesUntilOneIsEmptyThenNeverAgain)
{
    ready();
    model->setAutomatic(true);
    selection.offer(Source::recent, captures(130));
    test::waitFor(model->backfillHistory());
    EXPECT_EQ(selection.count(QStringLiteral("reviewHistory:0")), 4);
    EXPECT_EQ(selection.count(QStringLiteral("includeHistory")), 3);
    EXPECT_EQ(selection.calls().size(), 7u) << "always the first page";
    EXPECT_EQ(selection.committed().size(), 130u);
    EXPECT_TRUE(memory.historyBackfilled(account));

    // New captures are on offer, but the flag set for the account ends the backfill before it
    // calls the store.
    selection.offer(Source::recent, captures(5));
    test::waitFor(model->backfillHistory());
    EXPECT_EQ(selection.calls().size(), 7u) << "the account is done";
}

TEST_F(SyncModelHistorySelectionTest, TheBackfillOfAnEmptyHistorySetsTheFlagAndIncludesNothing)
{
    ready();
    model->setAutomatic(true);
    test::waitFor(model->backfillHistory());
    EXPECT_EQ(selection.calls(), std::vector { QStringLiteral("reviewHistory:0") });
    EXPECT_TRUE(memory.historyBackfilled(account));
}

// The offer never runs dry, so only the limit ends the loop, and it does so before a 401st review.
// The flag stays unset because no empty page was seen, which leaves the account open for a later
// backfill.
TEST_F(SyncModelHistorySelectionTest, TheBackfillStopsAfterFourHundredIncludesWithoutTheFlag)
{
    ready();
    model->setAutomatic(true);
    selection.offerEndlessly();
    test::waitFor(model->backfillHistory());
    EXPECT_EQ(selection.count(QStringLiteral("includeHistory")), 400);
    EXPECT_EQ(selection.count(QStringLiteral("reviewHistory:0")), 400);
    EXPECT_FALSE(memory.historyBackfilled(account));
}

// Each part breaks one condition while the others hold, and the two captures stay on offer
// throughout, so an empty call log cannot come from having nothing to include.
TEST_F(SyncModelHistorySelectionTest, TheBackfillRunsOnlyWhenAutomaticAndHistoryIsOnAndNotPaused)
{
    ready({ SyncScope::library });
    model->setAutomatic(true);
    selection.offer(Source::recent, captures(2));
    test::waitFor(model->backfillHistory());
    EXPECT_TRUE(selection.calls().empty()) << "history off";

    ready();
    model->setAutomatic(false);
    test::waitFor(model->backfillHistory());
    EXPECT_TRUE(selection.calls().empty()) << "automatic off";

    model->setAutomatic(true);
    QCoro::Task<void> pausing = model->pauseScope(SyncScope::history);
    test::waitFor(model->backfillHistory());
    EXPECT_TRUE(selection.calls().empty()) << "paused";
    finish(pausing);
    EXPECT_FALSE(memory.historyBackfilled(account));
}

// The automatic start never turns history on, so the user's Turn on is what queues the
// history already on this device; turning another scope on queues nothing.
TEST_F(SyncModelHistorySelectionTest, TurningHistoryOnQueuesTheHistoryAlreadyOnThisDevice)
{
    ready({});
    model->setAutomatic(true);
    selection.offer(Source::recent, captures(3));
    const auto turnOn = [&](SyncScope scope) {
        // The confirmation carries the model's generation as it stands at this moment, so it is
        // built anew for each scope and not reused.
        const SyncModel::Confirmation confirmation { model->client()->identity(), model->generation(), scope };
        return test::waitFor(model->applyConfirmation(confirmation));
    };
    ASSERT_TRUE(turnOn(SyncScope::library));
    EXPECT_TRUE(selection.calls().empty());
    ASSERT_TRUE(turnOn(SyncScope::history));
    // No further wait is needed here: the backfill has ended by the time applyConfirmation gives
    // its answer.
    EXPECT_EQ(selection.committed().size(), 3u);
    EXPECT_TRUE(memory.historyBackfilled(account));
    EXPECT_FALSE(model->loading());
}

TEST_F(SyncModelHistorySelectionTest, TheAutomaticStartBackfillsAHistoryTheUserTurnedOn)
{
    selection.offer(Source::recent, captures(3));
    model->setAutomatic(true);
    model->useClient(clientWith({ SyncScope::history }));
    // Automatic mode and the client are already in place, so attaching the bindings supplies the
    // last part and the backfill starts by itself. There is no task to await, which is why the
    // flag is polled below.
    model->attachBindings(selection.over(fake.bindings()));
    ASSERT_TRUE(processEventsUntil([&] { return memory.historyBackfilled(account); }));
    EXPECT_EQ(selection.committed().size(), 3u);
}

} // namespace
