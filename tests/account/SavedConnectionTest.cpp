/*
 * Checks, row by row, the rule that decides after an account operation whether a saved sign-in may
 * still exist. The function is given the state the operation ended in, whether it touched the
 * stored session and the previous answer, and returns the new one.
 */
#include "account/SavedConnection.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using Error = AccountError::Kind;

namespace {

struct SavedCase {
    const char* name;
    AccountState state;
    // With `before`, one of the two inputs besides the state; `after` is the expected result.
    bool touchedStoredSession;
    bool before;
    bool after;
};

void PrintTo(const SavedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavedConnectionTable : public ::testing::TestWithParam<SavedCase> { };

TEST_P(SavedConnectionTable, FollowsTheOperationsEnd)
{
    const SavedCase& c = GetParam();
    EXPECT_EQ(savedConnectionMayExistAfter(c.state, c.touchedStoredSession, c.before), c.after);
}

// Signed in gives true, signed out or awaiting an email gives false, and the unfinished states
// keep the old answer. Failures differ: storageUnavailable gives true even without the flag, since
// unreadable storage may still hold a session. Offline, invalidSession and deletionUnconfirmed
// turn false into true when the flag is set, and offline without it changes nothing. Busy,
// cancelled and the invalid configuration, email and callback kinds say nothing about the storage,
// so false stays false despite the flag.
INSTANTIATE_TEST_SUITE_P(Table, SavedConnectionTable,
    ::testing::Values(SavedCase { "signed_in", AccountState::signedIn(QUuid::createUuid(), 1e9), false, false, true },
        SavedCase { "signed_out_clears", AccountState::signedOut(), true, true, false },
        SavedCase { "awaiting_email_clears", AccountState::awaitingEmail(), true, true, false },
        SavedCase { "working_keeps_true", AccountState::working(), true, true, true },
        SavedCase { "signing_out_keeps_false", AccountState::signingOut(), true, false, false },
        SavedCase { "storage_unavailable_without_the_flag", AccountState::failed(Error::storageUnavailable), false,
            false, true },
        SavedCase { "offline_with_the_flag", AccountState::failed(Error::offline), true, false, true },
        SavedCase { "offline_without_the_flag", AccountState::failed(Error::offline), false, false, false },
        SavedCase { "invalid_session_with_the_flag", AccountState::failed(Error::invalidSession), true, false, true },
        SavedCase {
            "deletion_unconfirmed_with_the_flag", AccountState::failed(Error::deletionUnconfirmed), true, false, true },
        SavedCase { "busy_with_the_flag_keeps_false", AccountState::failed(Error::busy), true, false, false },
        SavedCase { "busy_with_the_flag_keeps_true", AccountState::failed(Error::busy), true, true, true },
        SavedCase { "invalid_configuration_with_the_flag", AccountState::failed(Error::invalidConfiguration), true,
            false, false },
        SavedCase { "invalid_email_with_the_flag", AccountState::failed(Error::invalidEmail), true, false, false },
        SavedCase {
            "invalid_callback_with_the_flag", AccountState::failed(Error::invalidCallback), true, false, false },
        SavedCase { "cancelled_with_the_flag", AccountState::failed(Error::cancelled), true, false, false },
        SavedCase {
            "unavailable_without_the_flag_keeps_true", AccountState::failed(Error::unavailable), false, true, true }),
    [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

} // namespace
