/*
 * Runs recoverAdoptions against a state built by hand, with small coroutines in place of a real
 * client. Recovery supplies the two steps it needs: one hands out the current state, the other
 * notes each adoption and lets a hook refuse it. The hook edits the same state that later reads
 * return, so a test can change what recovery finds after a failure. The tests then compare the
 * order of applies, the outcome's counts and the errors that escape.
 */
#include "store/LibraryError.h"
#include "support/EventLoop.h"
#include "sync/client/SyncAdoptionRecovery.h"
#include "syncrecords/SyncFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace cantomelle;

namespace {

// Pads n with zeros to the last 12 digits, so numbered(7) ends in 000000000007 and ids sort by
// their number.
QUuid numbered(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A state with `count` word adoptions, adoption n for record 1000 + n, library on.
SyncDeviceState withAdoptions(int count)
{
    SyncDeviceState state = SyncDeviceState::init(numbered(999));
    state.enabledScopes.insert(SyncScope::library);
    for (int n = 1; n <= count; ++n) {
        SyncRemoteAdoption adoption;
        adoption.id = numbered(n);
        adoption.recordID = numbered(1000 + n);
        // Keyed by the record, not by the adoption: adoption 1 is found under numbered(1001).
        state.remoteAdoptions.emplace(adoption.recordID, adoption);
    }
    return state;
}

QCoro::Task<SyncDeviceState> ready(SyncDeviceState state)
{
    co_return state;
}

// The exception is rethrown inside the coroutine, so the caller meets it when awaiting the task
// and not when calling the step.
QCoro::Task<void> settled(std::exception_ptr failure)
{
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

// State must stay the first member, as the tests initialise it by position.
struct Recovery {
    SyncDeviceState state;
    // What applying the adoption with this number throws, if anything.
    std::function<void(int n, SyncDeviceState& state)> refuse = [](int, SyncDeviceState&) { };
    // Numbers in the order they were tried, including refused ones, since each is noted before the
    // hook runs.
    std::vector<int> applied;

    LibrarySyncOutcome run(SyncScope scope = SyncScope::library)
    {
        SyncAdoptionRecoverySteps steps {
            .readState = [this] { return ready(state); },
            .apply =
                [this](SyncRemoteAdoption adoption) {
                    // Undoes the numbering of withAdoptions: a record id ending in 000000001007
                    // gives 1007 - 1000 = 7.
                    const int n = int(adoption.recordID.toString(QUuid::WithoutBraces).right(12).toInt()) - 1000;
                    applied.push_back(n);
                    try {
                        refuse(n, state);
                    } catch (...) {
                        return settled(std::current_exception());
                    }
                    return settled(nullptr);
                },
        };
        return test::waitFor(recoverAdoptions(scope, std::move(steps), {}));
    }
};

TEST(SyncAdoptionRecovery, SixtyFourOfSixtyFiveAreReplayedInOrderAndOneRefusedForGoodIsLeftToTheUser)
{
    Recovery recovery { withAdoptions(65) };
    recovery.refuse = [](int n, SyncDeviceState&) {
        if (n == 7)
            throw LibraryFailure(LibraryError::emptyFields);
    };
    const LibrarySyncOutcome outcome = recovery.run();
    // Adoption 7 uses up one of the 64 tries without changing anything, which leaves 63. Adoption
    // 65 is not tried in this call.
    EXPECT_EQ(outcome.changed, 63);
    EXPECT_EQ(outcome.conflicts, sync::UuidSet { numbered(1007) });
    ASSERT_EQ(recovery.applied.size(), 64u);
    EXPECT_EQ(recovery.applied.front(), 1);
    EXPECT_EQ(recovery.applied.back(), 64);
}

struct FailureRow {
    const char* name;
    std::function<void(SyncDeviceState&)> refuse;
    // The outcome's conflicts, or what the call throws.
    const char* expected;
};

class SyncAdoptionRecoveryFailure : public ::testing::TestWithParam<FailureRow> { };

// Only the first of two adoptions is refused. "changed 1" therefore shows that recovery went on to
// the second, while an error text shows that the call ended.
TEST_P(SyncAdoptionRecoveryFailure, IsLeftSkippedOrEndsTheCall)
{
    Recovery recovery { withAdoptions(2) };
    recovery.refuse = [](int n, SyncDeviceState& state) {
        if (n == 1)
            GetParam().refuse(state);
    };
    std::string result;
    try {
        const LibrarySyncOutcome outcome = recovery.run();
        result = "changed " + std::to_string(outcome.changed) + ", conflicts " + std::to_string(outcome.conflicts.size());
    } catch (const std::exception& error) {
        result = error.what();
    }
    EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncAdoptionRecoveryFailure,
    ::testing::Values(
        FailureRow { "conflict_pending", [](SyncDeviceState&) { throw SyncFailureError(SyncFailure::conflictPending); },
            "changed 1, conflicts 1" },
        FailureRow { "unlearnable_spelling",
            [](SyncDeviceState&) { throw SyncFailureError(SyncFailure::invalidRecord); }, "changed 1, conflicts 1" },
        FailureRow { "adoption_gone",
            [](SyncDeviceState& state) {
                // With the adoption gone, "missing" is skipped without a conflict. The row
                // other_sync_failure throws the same error with the adoption still there, and that
                // ends the call.
                state.remoteAdoptions.erase(numbered(1001));
                throw SyncFailureError(SyncFailure::missing);
            },
            "changed 1, conflicts 0" },
        FailureRow { "scope_off",
            [](SyncDeviceState& state) {
                // The same error as in conflict_pending, but with the scope now off it must
                // surface as "disabled" and not be listed as a conflict.
                state.enabledScopes.clear();
                throw SyncFailureError(SyncFailure::conflictPending);
            },
            "disabled" },
        FailureRow { "other_sync_failure", [](SyncDeviceState&) { throw SyncFailureError(SyncFailure::missing); },
            "missing" },
        FailureRow { "library_unavailable",
            [](SyncDeviceState&) { throw LibraryFailure(LibraryError::unavailable); },
            "The library is busy or could not be saved. Try again after the current operation finishes." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncAdoptionRecovery, StopsAfterAnAdoptionThatPausesLibrarySync)
{
    Recovery recovery { withAdoptions(3) };
    // The flag stops recovery after its own adoption, not before it: 2 is still applied and
    // counted, and 3 is left.
    recovery.state.remoteAdoptions.at(numbered(1002)).pausesLibraryAfterWritingChoice = true;
    EXPECT_EQ(recovery.run().changed, 2);
    EXPECT_EQ(recovery.applied, (std::vector<int> { 1, 2 }));
}

TEST(SyncAdoptionRecovery, PreferencesHaveNothingToRecoverAndAScopeOffIsRefused)
{
    Recovery recovery { withAdoptions(3) };
    // Preferences is switched on so that the empty outcome cannot be put down to a disabled scope.
    // History stays off for the refusal below.
    recovery.state.enabledScopes.insert(SyncScope::preferences);
    EXPECT_EQ(recovery.run(SyncScope::preferences), LibrarySyncOutcome {});
    EXPECT_TRUE(recovery.applied.empty());
    try {
        recovery.run(SyncScope::history);
        ADD_FAILURE() << "recovered a scope that is off";
    } catch (const SyncFailureError& error) {
        EXPECT_EQ(error.failure(), SyncFailure::disabled);
    }
}

} // namespace
