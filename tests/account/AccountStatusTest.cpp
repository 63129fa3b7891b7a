/*
 * Checks the banners and wording that AccountStatus::of derives from a set of flags, an account
 * state and a fixed time. Small builders make the flags and states, a table pairs them with the
 * expected result, and one parameterised test runs once per row. Rows that set several flags, or
 * join a flag to a failure, pin which of them wins, so reordering the decisions in
 * AccountStatus::of shows up here. Texts are compared whole, so new wording needs the same edit in
 * this table.
 */
#include "account/AccountStatus.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using Error = AccountError::Kind;

namespace {

// The rows take their time from this constant and not from the system clock, so a signed-in state
// is fresh or expired in the same way on every run. Expiry times are given as offsets from it.
constexpr double kNow = 800'000'000;

// Detail for failures that have no advice of their own: an invalid callback, an unavailable
// service with no failed renewal behind it, and an invalid session after a failed renewal.
const QString kPleaseTryAgain = QStringLiteral("Please try again.");
// Title shared by several failures whose details differ. The curly apostrophe is part of the
// compared text, so a straight one would fail those rows.
const QString kNotQuiteRight = QStringLiteral("Something’s not quite right");
// Expected while signed out with flags.google false. With the flag true the title stays the same
// and the detail names both ways to sign in.
const QString kByEmail = QStringLiteral("We’ll email you a link. Open it on this device to finish signing in.");
// The expired rows expect this detail too: when the session runs out the title changes to "Check
// your connection", but the detail stays.
const QString kConnected
    = QStringLiteral("This device is connected to your account. Choose how dictations are cleaned up below.");
// Goes with the sign-in-again banner, and is the same whether the state is signed out or failed as
// offline.
const QString kSignInAgain
    = QStringLiteral("Your sign-in ended and Cantomelle couldn’t renew it, so Claude cleanup is "
                     "off on this device. Sign in again below. Your dictations and library stay on "
                     "this device.");
// Expected when an offline failure follows at least one failed renewal. With renewalFailures at 0
// the title is the same, but the detail asks the user to check the connection and no banner shows.
const QString kOfflineRetrying = QStringLiteral("Cantomelle will try again when you’re back online. Claude cleanup is "
                                                "paused; dictation keeps working on this device.");

// Gives a signed-in state that expires the given time after kNow, or before it when negative: 3600
// gives 800,003,600 and -60 gives 799,999,940. An offset of 0 is the boundary, where the session
// already counts as expired, while 1 still reads as signed in.
AccountState signedIn(double expiresIn)
{
    // A fixed account id keeps the rows repeatable; no expected text contains it.
    return AccountState::signedIn(
        QUuid::fromString(QStringLiteral("{6b0e4a52-94f1-4c3e-9d55-3f1e8c2b7a10}")), kNow + expiresIn);
}

// Flags for a session that could not be renewed. One failure is enough for the reconnecting
// banner, but only together with an offline or unavailable failure; after an invalid session the
// same count shows no banner. When signInAgainNeeded is set as well, its banner replaces the
// reconnecting one, as the row with 2 failures checks.
AccountStatusFlags renewing(int failures, bool signInAgainNeeded = false)
{
    AccountStatusFlags flags;
    flags.renewalFailures = failures;
    flags.signInAgainNeeded = signInAgainNeeded;
    return flags;
}

// Flags for the signed-out wording, which depends on whether Google sign-in is on offer. A
// cancelled sign-in is expected to read exactly like the signed-out state with the same flag.
AccountStatusFlags offering(bool google)
{
    AccountStatusFlags flags;
    flags.google = google;
    return flags;
}

// Takes the three deletion flags in the order running, unconfirmed, deleted. They may be set
// together: the row with all three true expects the "Deleting account…" text, even over an offline
// failure.
AccountStatusFlags deleting(bool deleting, bool stillUnconfirmed, bool deleted)
{
    AccountStatusFlags flags;
    flags.deleting = deleting;
    flags.deletionStillUnconfirmed = stillUnconfirmed;
    flags.accountDeleted = deleted;
    return flags;
}

// One table row: the inputs of AccountStatus::of and the result expected from them.
struct StatusCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, or GoogleTest rejects the suite.
    const char* name;
    AccountStatusFlags flags;
    AccountState state;
    // Filled by position in the rows: sign-in-again banner, reconnecting banner, title, detail.
    // The two leading booleans are easy to swap, and the compiler would not notice.
    AccountStatus status;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe a failing
// row. Without it the parameter would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountStatusTable : public ::testing::TestWithParam<StatusCase> { };

// Compares the four members one by one with EXPECT, so a failing row reports each difference and
// not just the first.
TEST_P(AccountStatusTable, GivesTheBannersAndTheWords)
{
    const AccountStatus status = AccountStatus::of(GetParam().flags, GetParam().state, kNow);
    EXPECT_EQ(status.showsSignInAgainBanner, GetParam().status.showsSignInAgainBanner);
    EXPECT_EQ(status.showsReconnectingBanner, GetParam().status.showsReconnectingBanner);
    EXPECT_EQ(status.title, GetParam().status.title);
    EXPECT_EQ(status.detail, GetParam().status.detail);
}

// The rows run roughly from the strongest rule to the plainest: deletion, then sign-in-again, then
// reconnecting, then the wording of each state or failure. A new rule needs a row for its own text
// and one where it meets a neighbouring rule, as "sign_in_again_flag_while_signed_in" does by
// showing that a live session hides the sign-in-again banner.
INSTANTIATE_TEST_SUITE_P(Table, AccountStatusTable,
    ::testing::Values(
        StatusCase { "deleting_wins_over_everything", deleting(true, true, true), AccountState::failed(Error::offline),
            { false, false, QStringLiteral("Deleting account…"),
                QStringLiteral("Wait while Cantomelle checks the result. Cloud cleanup is off on this device.") } },
        StatusCase { "deleting_hides_the_sign_in_again_banner",
            [] {
                // The row needs a mix that no single builder gives, so a lambda called on the spot
                // starts from deleting() and adds one more flag.
                AccountStatusFlags flags = deleting(true, false, false);
                // With a signed-out state this flag shows the banner on its own, as
                // "sign_in_again_signed_out" expects. Here the running deletion must suppress it.
                flags.signInAgainNeeded = true;
                return flags;
            }(),
            AccountState::signedOut(),
            { false, false, QStringLiteral("Deleting account…"),
                QStringLiteral("Wait while Cantomelle checks the result. Cloud cleanup is off on this device.") } },
        StatusCase { "deletion_still_unconfirmed", deleting(false, true, false), AccountState::signedOut(),
            { false, false, QStringLiteral("Device disconnected"),
                QStringLiteral(
                    "This device is signed out, but account deletion is still unconfirmed. Your local library "
                    "is unchanged. Signing in again may create a new account.") } },
        StatusCase { "account_deleted_and_signed_out", deleting(false, false, true), AccountState::signedOut(),
            { false, false, QStringLiteral("Account deleted"),
                QStringLiteral("Your account was deleted and this device is signed out. Your local library is "
                               "unchanged.") } },
        StatusCase { "account_deleted_but_its_connection_left", deleting(false, false, true),
            AccountState::failed(Error::deletedCredentialClearFailed),
            { false, false, QStringLiteral("Account deleted; sign-out unfinished"),
                QStringLiteral(
                    "Your account was deleted, but Cantomelle couldn’t remove its saved connection from this "
                    "device. Choose Finish signing out to retry only that local step.") } },
        StatusCase { "sign_in_again_while_offline", renewing(2, true), AccountState::failed(Error::offline),
            { true, false, QStringLiteral("Sign in again"), kSignInAgain } },
        StatusCase { "sign_in_again_signed_out", renewing(0, true), AccountState::signedOut(),
            { true, false, QStringLiteral("Sign in again"), kSignInAgain } },
        StatusCase { "sign_in_again_flag_while_signed_in", renewing(0, true), signedIn(3600),
            { false, false, QStringLiteral("You’re signed in"), kConnected } },
        StatusCase { "reconnecting_offline", renewing(1), AccountState::failed(Error::offline),
            { false, true, QStringLiteral("You’re offline"), kOfflineRetrying } },
        StatusCase { "reconnecting_unavailable", renewing(1), AccountState::failed(Error::unavailable),
            { false, true, QStringLiteral("Can’t reach Cantomelle right now"),
                QStringLiteral("Cantomelle will try again shortly. Claude cleanup is paused until it reconnects; "
                               "dictation keeps working on this device.") } },
        StatusCase { "renewal_failures_with_an_invalid_session", renewing(1),
            AccountState::failed(Error::invalidSession), { false, false, kNotQuiteRight, kPleaseTryAgain } },
        StatusCase { "offline_without_renewal_failures", renewing(0), AccountState::failed(Error::offline),
            { false, false, QStringLiteral("You’re offline"),
                QStringLiteral("Check your internet connection and try again. No dictations were sent.") } },
        StatusCase { "signed_in", {}, signedIn(1), { false, false, QStringLiteral("You’re signed in"), kConnected } },
        StatusCase { "signed_in_expiring_now", {}, signedIn(0),
            { false, false, QStringLiteral("Check your connection"), kConnected } },
        StatusCase { "signed_in_expired", {}, signedIn(-60),
            { false, false, QStringLiteral("Check your connection"), kConnected } },
        StatusCase { "signed_out_by_email_only", offering(false), AccountState::signedOut(),
            { false, false, QStringLiteral("Sign in to Cantomelle"), kByEmail } },
        StatusCase { "signed_out_with_google", offering(true), AccountState::signedOut(),
            { false, false, QStringLiteral("Sign in to Cantomelle"),
                QStringLiteral("Continue with your Google account, or get a sign-in link by email.") } },
        StatusCase { "cancelled_reads_as_signed_out", offering(true), AccountState::failed(Error::cancelled),
            { false, false, QStringLiteral("Sign in to Cantomelle"),
                QStringLiteral("Continue with your Google account, or get a sign-in link by email.") } },
        StatusCase { "working", {}, AccountState::working(),
            { false, false, QStringLiteral("Connecting…"), QStringLiteral("Checking your account connection.") } },
        StatusCase { "awaiting_email", {}, AccountState::awaitingEmail(),
            { false, false, QStringLiteral("Check your email"),
                QStringLiteral("Open the newest Cantomelle link on this device. If it expires, request another "
                               "here.") } },
        StatusCase { "signing_out", {}, AccountState::signingOut(),
            { false, false, QStringLiteral("Signing out…"),
                QStringLiteral("Removing the saved account connection from this device.") } },
        StatusCase { "unconfigured", {}, AccountState::failed(Error::invalidConfiguration),
            { false, false, QStringLiteral("Account connection isn’t available yet"),
                QStringLiteral("This build hasn’t been configured for account sign-in. You can keep using local "
                               "dictation.") } },
        StatusCase { "invalid_email", {}, AccountState::failed(Error::invalidEmail),
            { false, false, kNotQuiteRight, QStringLiteral("Enter a valid email address, then try again.") } },
        StatusCase { "invalid_callback", {}, AccountState::failed(Error::invalidCallback),
            { false, false, kNotQuiteRight, kPleaseTryAgain } },
        StatusCase { "unavailable", {}, AccountState::failed(Error::unavailable),
            { false, false, kNotQuiteRight, kPleaseTryAgain } },
        StatusCase { "storage_unavailable", {}, AccountState::failed(Error::storageUnavailable),
            { false, false, kNotQuiteRight,
                QStringLiteral("Cantomelle couldn’t access its secure account storage. Try signing out on this device, "
                               "then sign in again.") } },
        StatusCase { "busy", {}, AccountState::failed(Error::busy),
            { false, false, kNotQuiteRight,
                QStringLiteral("Another account action is finishing. Wait a moment, then try again.") } },
        StatusCase { "deletion_unavailable", {}, AccountState::failed(Error::deletionUnavailable),
            { false, false, QStringLiteral("Account deletion isn’t available"),
                QStringLiteral(
                    "The server has not enabled account deletion. Your account was not deleted. Sign in again "
                    "to reconnect; cloud cleanup stays off.") } },
        StatusCase { "deletion_unconfirmed", {}, AccountState::failed(Error::deletionUnconfirmed),
            { false, false, QStringLiteral("Deletion not confirmed"),
                QStringLiteral("The connection ended before deletion could be confirmed. Cloud cleanup is off. You can "
                               "disconnect this device without sending another deletion request.") } }),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

} // namespace
