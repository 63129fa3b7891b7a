/*
 * Checks how AccountSession grants, withdraws, remembers and resends the consent to cloud cleanup
 * and its dictionary option. Each test starts signed in and drives a session against the fixture's
 * server, editor and auth objects, then compares things such as the requests sent, the consent
 * state, the editor's grant and the stored defaults. A request is recorded as "consent" with two
 * digits, cleanup first and dictionary second. Clearing server.requests midway leaves only the
 * later requests to compare.
 */
#include "AccountOutcome.h"
#include "SessionFixture.h"

#include "net/HttpFailure.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Consent = CleanupConsentState;

namespace {

class ConsentTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        signIn(session);
    }

    bool withdrawalOwed(UserDefaults& in) const { return RevocationMemory::overDefaults(in).isPending(kAccount); }
};

TEST_F(ConsentTest, AGrantIsRecordedHandedToTheEditorAndRemembered)
{
    test::waitFor(session.setCleanupConsent(true, true));
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" }));
    EXPECT_EQ(session.cleanupConsent(), Consent::enabled(true));
    EXPECT_TRUE(editor->hasGrant);
    // The last value is the dictionary choice; the sign-in is kept along with the account so that
    // a restore can tell whether the grant still belongs to it.
    EXPECT_EQ(ConsentMemory::overDefaults(*defaults).read(), (ConsentMemory::Entry { kAccount, kSignIn, true }));
}

TEST_F(ConsentTest, AWithdrawalConfirmedByTheBackendIsForgotten)
{
    test::waitFor(session.setCleanupConsent(true, false));
    test::waitFor(session.setCleanupConsent(false, false));
    EXPECT_EQ(server.requests, QStringList({ "consent 1 0", "consent 0 0" }));
    EXPECT_EQ(session.cleanupConsent(), Consent::disabled());
    EXPECT_FALSE(editor->hasGrant);
    EXPECT_EQ(ConsentMemory::overDefaults(*defaults).read(), std::nullopt);
    EXPECT_FALSE(withdrawalOwed(*defaults));
    EXPECT_FALSE(defaults->contains(RevocationMemory::key)) << "an empty list is not kept";
}

TEST_F(ConsentTest, AFailedGrantKeepsItsError)
{
    server.failure = std::make_exception_ptr(AccountError(Kind::unavailable));
    test::waitFor(session.setCleanupConsent(true, false));
    // The failure is kept in the consent state, and no grant is handed out or remembered.
    EXPECT_EQ(session.cleanupConsent(), Consent::failed(Kind::unavailable));
    EXPECT_FALSE(editor->hasGrant);
    EXPECT_EQ(ConsentMemory::overDefaults(*defaults).read(), std::nullopt);
}

TEST_F(ConsentTest, TheDictionaryWithoutCloudCleanupIsRefused)
{
    // Turned down before a request is made, unlike a failure reported by the server.
    EXPECT_EQ(failureOf(session.setCleanupConsent(false, true)), Kind::invalidConfiguration);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ConsentTest, AWithdrawalOfflineHoldsHereAndStaysOwed)
{
    test::waitFor(session.setCleanupConsent(true, false));
    server.failure = std::make_exception_ptr(AccountError(Kind::unavailable));
    test::waitFor(session.setCleanupConsent(false, false));
    // The editor loses its grant although the server never confirmed; what remains is a record
    // that the withdrawal is still to be sent.
    EXPECT_EQ(session.cleanupConsent(), Consent::revocationPending());
    EXPECT_FALSE(editor->hasGrant);
    EXPECT_EQ(ConsentMemory::overDefaults(*defaults).read(), std::nullopt);
    EXPECT_TRUE(withdrawalOwed(*defaults));
    // The stored form is a JSON array with the identifier in upper case and without braces.
    const QByteArray stored = QByteArray::fromStdString(defaults->array(RevocationMemory::key).value->dump());
    EXPECT_EQ(stored, "[\"" + kAccount.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"]")
        << "only the account's identifier is kept";
    // While a withdrawal is owed, a new grant is turned away as busy.
    EXPECT_EQ(failureOf(session.setCleanupConsent(true, false)), Kind::busy);
}

TEST_F(ConsentTest, AWithdrawalWhileAGrantIsInFlightWins)
{
    server.held.holding = true;
    // Not awaited yet: the held server keeps the request open, so the state stays at updating.
    QCoro::Task<void> granting = session.setCleanupConsent(true, false);
    ASSERT_EQ(session.cleanupConsent(), Consent::updating());
    // The withdrawal takes effect locally at once even though this call fails with busy.
    EXPECT_EQ(failureOf(session.setCleanupConsent(false, false)), Kind::busy) << "its own request waits";
    EXPECT_EQ(session.cleanupConsent(), Consent::revocationPending());
    server.held.release();
    test::waitFor(granting);
    EXPECT_EQ(session.cleanupConsent(), Consent::revocationPending()) << "the grant's late answer is dropped";
    EXPECT_FALSE(editor->hasGrant);
    EXPECT_TRUE(withdrawalOwed(*defaults));
}

TEST_F(ConsentTest, ARestoreSendsTheRememberedGrantOfTheSameSignInAgain)
{
    test::waitFor(session.setCleanupConsent(true, true));
    server.requests.clear();
    // A second session over the same defaults plays the part of a restart.
    AccountSession restarted { auth, editor, services(*defaults) };
    test::waitFor(restarted.perform(AccountSession::Operation::restore()));
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" }));
    EXPECT_EQ(restarted.cleanupConsent(), Consent::enabled(true));
}

TEST_F(ConsentTest, ARestoreOfAnotherSignInErasesTheRememberedGrant)
{
    test::waitFor(session.setCleanupConsent(true, true));
    server.requests.clear();
    // A new sign-in identifier means the remembered entry no longer matches, so it is erased
    // without a request.
    auth->session = verified(3600, QUuid::createUuid());
    AccountSession restarted { auth, editor, services(*defaults) };
    test::waitFor(restarted.perform(AccountSession::Operation::restore()));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(restarted.cleanupConsent(), Consent::disabled());
    EXPECT_EQ(ConsentMemory::overDefaults(*defaults).read(), std::nullopt);
}

// The withdrawal lived only in memory: after a restart or a sign-out the backend never heard it.
TEST_F(ConsentTest, AnOwedWithdrawalIsSentAgainAfterARestart)
{
    test::waitFor(session.setCleanupConsent(true, false));
    server.failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    test::waitFor(session.setCleanupConsent(false, false));
    server.failure = nullptr;
    server.requests.clear();

    // Reading through reopened defaults shows that the withdrawal was stored and not merely held
    // in memory.
    const std::unique_ptr<UserDefaults> reopened = defaults.reopened();
    AccountSession restarted { auth, editor, services(*reopened) };
    test::waitFor(restarted.perform(AccountSession::Operation::restore()));
    EXPECT_EQ(server.requests, QStringList({ "consent 0 0" }));
    EXPECT_EQ(restarted.cleanupConsent(), Consent::disabled());
    EXPECT_FALSE(withdrawalOwed(*reopened));
}

TEST_F(ConsentTest, AnOwedWithdrawalIsSentAgainAtTheNextSignInOfThatAccountOnly)
{
    server.failure = std::make_exception_ptr(AccountError(Kind::unavailable));
    // No grant came first; a withdrawal that fails is owed all the same.
    test::waitFor(session.setCleanupConsent(false, false));
    server.failure = nullptr;
    test::waitFor(session.signOut());
    server.requests.clear();

    CloudEditingSession other = verified();
    other.accountID = QUuid::createUuid();
    auth->session = other;
    test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
    EXPECT_TRUE(server.requests.isEmpty()) << "another account owes nothing";
    EXPECT_EQ(session.cleanupConsent(), Consent::disabled());

    // Signing in with another account must neither send nor forget what the first account owes.
    EXPECT_TRUE(withdrawalOwed(*defaults));
    auth->session = verified();
    // The owed withdrawal also goes out when the sign-in comes through the callback route.
    test::waitFor(session.exchangeCallback(QStringLiteral("cantomelle://auth/callback?code=abc")));
    EXPECT_EQ(server.requests, QStringList({ "consent 0 0" }));
    EXPECT_FALSE(withdrawalOwed(*defaults));
}

TEST_F(ConsentTest, ARenewalKeepsAKeptGrantAndANewSignInDropsIt)
{
    test::waitFor(session.setCleanupConsent(true, false));
    // The first refresh keeps the sign-in identifier and the editor keeps the grant; the second
    // changes both, and the consent ends as disabled.
    editor->keepsGrant = true;
    auth->session = verified(7200);
    test::waitFor(session.perform(AccountSession::Operation::refresh(true)));
    EXPECT_EQ(session.cleanupConsent(), Consent::enabled(false));
    auth->session = verified(7200, QUuid::createUuid());
    editor->keepsGrant = false;
    test::waitFor(session.perform(AccountSession::Operation::refresh(true)));
    EXPECT_EQ(session.cleanupConsent(), Consent::disabled());
}

TEST_F(ConsentTest, ABoundIdentityOutlivesNoOtherSignIn)
{
    // Taken before the next sign-in, so that it can be tried again afterwards as an outdated
    // identity.
    const QUuid identity = *session.currentIdentity();
    EXPECT_EQ(session.verifiedSessionSnapshot(identity).accessToken, kToken);
    EXPECT_EQ(session.signedInEmail(), QStringLiteral("person@example.test"));
    auth->session = verified(3600, QUuid::createUuid());
    test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
    EXPECT_THROW(session.verifiedSessionSnapshot(identity), AccountError);
    CancelToken cancelled;
    cancelled.cancel();
    // The identity is current here, so the cancelled token alone is what makes the call throw.
    EXPECT_THROW(session.verifiedSessionSnapshot(*session.currentIdentity(), cancelled), Cancelled);
}

} // namespace
