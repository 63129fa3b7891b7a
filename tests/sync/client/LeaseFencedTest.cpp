/*
 * Checks that a fenced body runs only with its scope enabled, its lease live and its token not
 * cancelled. One counter is shared by all the attempts and must stay at 1, so a refusal that still
 * ran its body would show.
 */
#include "sync/client/LeaseFenced.h"

#include "SyncFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

TEST(LeaseFencedTest, RunsTheBodyOnlyInAnEnabledScopeOfALiveSession)
{
    double date = 0;
    // The lease reads the date through a reference, which lets the test expire it later by
    // assigning to date.
    SyncLease lease(5000, [&] { return date; });
    SyncDeviceState state = SyncDeviceState::init(uuid(1));
    state.enabledScopes = { SyncScope::history };
    int calls = 0;
    const auto page = [&](const SyncDeviceState& seen) {
        ++calls;
        // Taking the account from the state passed in proves that the body received the caller's
        // state.
        return HistorySelectionReview { HistorySelectionReview::Source::archive, uuid(2), seen.accountID() };
    };

    EXPECT_EQ(leaseFencedHistorySelectionReview(state, lease, SyncScope::history, {}, page).accountID, uuid(1));
    EXPECT_EQ(syncFailureOf([&] { leaseFencedHistorySelectionReview(state, lease, SyncScope::preferences, {}, page); }),
        SyncFailure::disabled);
    EXPECT_EQ(syncFailureOf([&] {
        leaseFencedVoid(state, lease, SyncScope::library, {}, [&](const SyncDeviceState&) { ++calls; });
    }),
        SyncFailure::disabled);
    EXPECT_EQ(calls, 1);

    const CancelToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(leaseFencedVoid(state, lease, SyncScope::history, cancelled, [&](const SyncDeviceState&) { ++calls; }),
        Cancelled);
    // The lease ends at 5000, and that very moment already counts as expired.
    date = 5000;
    EXPECT_THROW(leaseFencedVoid(state, lease, SyncScope::history, {}, [&](const SyncDeviceState&) { ++calls; }),
        SyncEngineFailureError);
    EXPECT_EQ(calls, 1);
}

} // namespace
