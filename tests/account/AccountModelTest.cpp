/*
 * Drives the account model through refreshes, activations, wake-ups, sign-in callbacks, consent
 * changes, deletion and sign-out, with fake auth, server, editor and clock. Time moves by hand:
 * setDate changes the date, and advance is used where a timer should fire. woke, becameActive and
 * handleCallbackURL return no task to wait for, so tests that need their effects run the event
 * loop until it is idle or a condition holds. Logs are often cleared between two phases and
 * compared as whole lists, which also pins down the calls that must not happen.
 */
#include "ModelFixture.h"

#include "net/HttpFailure.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Consent = CleanupConsentState;

namespace {

// The scheme and the auth host make this URL a callback. No test looks at the code it carries.
const QUrl kCallback(QStringLiteral("cantomelle://auth/callback?code=forged"));

// signInModel leaves the auth, server and editor logs empty, so the tests count only what happens
// after it.
class ModelTest : public ModelFixture { };

TEST_F(ModelTest, AnUnconfiguredModelSaysSoAndDoesNothing)
{
    AccountModel unconfigured;
    EXPECT_FALSE(unconfigured.configured());
    EXPECT_EQ(unconfigured.state(), AccountState::failed(Kind::invalidConfiguration));
    // A true result means that the URL belongs to the model, not that a sign-in has begun: even an
    // unconfigured model claims it.
    EXPECT_TRUE(unconfigured.handleCallbackURL(kCallback));
    // Each of these calls must finish by itself and leave the configuration error in place.
    test::waitFor(unconfigured.restoreSession());
    test::waitFor(unconfigured.setCleanupConsent(true, false));
    test::waitFor(unconfigured.signOut());
    EXPECT_EQ(unconfigured.state(), AccountState::failed(Kind::invalidConfiguration));
    EXPECT_EQ(unconfigured.cleanupConsent(), Consent::disabled());
    EXPECT_EQ(unconfigured.status().title, QStringLiteral("Account connection isn’t available yet"));
}

TEST_F(ModelTest, ARefreshRenewsOnlyFromThreeHundredSecondsBeforeExpiry)
{
    // With 301 seconds left the refresh succeeds without any auth call. One second later exactly
    // 300 are left, and that already counts as due.
    signInModel(301);
    EXPECT_TRUE(test::waitFor(model->refreshAccount(false, false, false)));
    EXPECT_TRUE(auth->calls.isEmpty());
    clock.setDate(clock.date() + 1);
    auth->session = verified(3600);
    EXPECT_TRUE(test::waitFor(model->refreshAccount(false, false, false)));
    EXPECT_EQ(auth->calls, QStringList({ "refreshSession" }));
    EXPECT_EQ(model->renewalSchedule().failures(), 0);
}

TEST_F(ModelTest, AnExpiredSessionIsRenewedAtOnceByTheTimer)
{
    signInModel(3600);
    clock.setDate(clock.date() + 4000);
    auth->session = verified(3600);
    model->startRenewal();
    // The date is 4000 seconds on and the session lasted 3600, so it expired 400 seconds ago and
    // the timer is due without delay. Advancing by zero lets it fire without moving the date.
    clock.advance(Seconds(0));
    EXPECT_EQ(callsOf(QStringLiteral("refreshSession")), 1);
    EXPECT_TRUE(model->hasLiveSession());
}

// After a capped one-day sleep the refresh found nothing due and nothing planned again.
TEST_F(ModelTest, ASessionThreeDaysFromExpiryIsRenewedThreeHundredSecondsBefore)
{
    const double lifetime = 3 * 86'400;
    signInModel(lifetime);
    model->startRenewal();
    // The answer must be in place before the clock moves, because the renewal runs while it
    // advances. It expires 262,800 seconds from now, so about 3900 are left when the renewal comes
    // and a new timer is needed.
    auth->session = verified(lifetime + 3600);
    // Three days are 259,200 seconds, so the renewal is due at 258,900. This step stops at
    // 258,899, and the next one adds the missing second.
    clock.advance(Seconds(lifetime - 301));
    EXPECT_EQ(callsOf(QStringLiteral("refreshSession")), 0);
    EXPECT_TRUE(model->hasRenewalTimer()) << "the timer goes on after each capped sleep";
    clock.advance(Seconds(1));
    EXPECT_EQ(callsOf(QStringLiteral("refreshSession")), 1);
    EXPECT_TRUE(model->hasRenewalTimer()) << "armed for the renewed session";
}

TEST_F(ModelTest, TransientFailuresOpenAGrowingWindowThatASuccessCloses)
{
    signInModel(100);
    auth->failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    // The wait after the first, second and third failure in a row; from there on it stays at 600
    // seconds.
    const double expected[] = { 30, 120, 600, 600 };
    for (const double window : expected) {
        // The clock stands still in this loop, so each attempt falls inside the window opened by
        // the one before. This form of refresh goes ahead regardless, and the new window is
        // counted from now. It returns true although the renewal failed, since the session still
        // has its 100 seconds.
        EXPECT_TRUE(test::waitFor(model->refreshAccount(false, true, false)));
        EXPECT_EQ(model->renewalSchedule().nextAllowed(), clock.date() + window);
    }
    EXPECT_EQ(model->state().kind(), AccountState::Kind::signedIn) << "the still-valid session stays";
    EXPECT_TRUE(model->status().title == QStringLiteral("You’re signed in"));
    auth->failure = nullptr;
    auth->session = verified(3600);
    EXPECT_TRUE(test::waitFor(model->refreshAccount(false, true, false)));
    EXPECT_EQ(model->renewalSchedule().failures(), 0);
    EXPECT_EQ(model->renewalSchedule().nextAllowed(), std::nullopt);
}

TEST_F(ModelTest, AWakeInsideTheWindowCallsNothingButTheUserMay)
{
    signInModel(100);
    auth->failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    test::waitFor(model->refreshAccount(false, true, false));
    auth->calls.clear();
    // With 100 seconds left a renewal is due by time, so only the 30-second window can hold the
    // wake-up back.
    model->woke();
    runUntilIdle();
    EXPECT_TRUE(auth->calls.isEmpty());
    // With the first flag set as well, the refresh stands for the person's own request and passes
    // the window.
    test::waitFor(model->refreshAccount(true, true, false));
    EXPECT_EQ(auth->calls, QStringList({ "refreshSession" }));
}

// Every focus change activates the program: an activation renewed each time, sync and backoff aside.
TEST_F(ModelTest, TenActivationsAnHourBeforeExpiryRenewNothing)
{
    signInModel(3600);
    for (int i = 0; i < 10; ++i) {
        model->becameActive();
        // Called with true, the check leaves a session alone that is not yet due. Called with
        // false, as in the tests below, it asks auth straight away.
        test::waitFor(model->checkConnection(true));
    }
    runUntilIdle();
    EXPECT_TRUE(auth->calls.isEmpty());
    EXPECT_EQ(model->state(), AccountState::signedIn(kAccount, clock.date() + 3600));
}

TEST_F(ModelTest, AnActivationCheckRenewsWhenDueButNotInsideAWindow)
{
    signInModel(200);
    auth->session = verified(3600);
    test::waitFor(model->checkConnection(true));
    EXPECT_EQ(callsOf(QStringLiteral("refreshSession")), 1);

    // The second half starts from a new sign-in with 200 seconds left. The renewal is due again,
    // but the failed refresh opens a window that the activation check must respect.
    signInModel(200);
    auth->failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    test::waitFor(model->refreshAccount(false, true, false));
    auth->calls.clear();
    test::waitFor(model->checkConnection(true));
    EXPECT_TRUE(auth->calls.isEmpty());
}

// One way in which a check can stay unanswered, with the title the person must then see. The name
// becomes the suffix of the test's name.
struct UnreachableCase {
    const char* name;
    std::exception_ptr error;
    const char* title;
};

class UnreachableCheck : public ModelTest, public ::testing::WithParamInterface<UnreachableCase> { };

// A check the server could not answer is no sign-out: the person stays signed in, is told the
// server is out of reach with a way to try now, and the next activation checks again.
TEST_P(UnreachableCheck, KeepsTheSignInAndChecksAgainAtTheNextActivation)
{
    // A full hour is left, so nothing is due and the calls counted below come from the checks
    // alone.
    signInModel(3600);
    ASSERT_TRUE(model->signedInEmail());
    const std::optional<QString> email = model->signedInEmail();
    auth->failures[QStringLiteral("currentSession")] = GetParam().error;
    test::waitFor(model->checkConnection(false));
    EXPECT_EQ(callsOf(QStringLiteral("currentSession")), 1);
    EXPECT_EQ(model->state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    EXPECT_EQ(model->signedInEmail(), email);
    EXPECT_TRUE(model->showsSessionControls());
    EXPECT_FALSE(model->canStartSignIn());
    EXPECT_TRUE(model->status().showsReconnectingBanner);
    EXPECT_FALSE(model->status().showsSignInAgainBanner);
    EXPECT_EQ(model->status().title, QString::fromUtf8(GetParam().title));

    auth->failures.clear();
    auth->calls.clear();
    // Nothing is due by time here either. The activation asks only because the last check got no
    // answer, and once this one is answered the next activation is silent again.
    model->becameActive();
    runUntilIdle();
    EXPECT_EQ(callsOf(QStringLiteral("currentSession")), 1) << "the activation checked again";
    EXPECT_EQ(model->state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    EXPECT_FALSE(model->status().showsReconnectingBanner);
    EXPECT_EQ(model->status().title, QStringLiteral("You’re signed in"));

    auth->calls.clear();
    model->becameActive();
    runUntilIdle();
    EXPECT_TRUE(auth->calls.isEmpty()) << "a reached server is not asked at every activation";
}

// The two cases use different exception types, an AccountError and an HttpFailure. Both must keep
// the sign-in, and only the title tells them apart.
INSTANTIATE_TEST_SUITE_P(Cases, UnreachableCheck,
    ::testing::Values(UnreachableCase { "serverError", std::make_exception_ptr(AccountError(Kind::unavailable)),
                          "Can’t reach Cantomelle right now" },
        UnreachableCase {
            "offline", std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline }), "You’re offline" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, TryNowChecksAgainAfterAnUnreachedCheck)
{
    signInModel(3600);
    auth->failures[QStringLiteral("currentSession")] = std::make_exception_ptr(AccountError(Kind::unavailable));
    test::waitFor(model->checkConnection(false));
    ASSERT_TRUE(model->status().showsReconnectingBanner);
    test::waitFor(model->refreshAccount(true, true, false));
    // The log was not cleared, so the count of two is the first check and this one. The person's
    // request reaches auth although the session has an hour left.
    EXPECT_EQ(callsOf(QStringLiteral("currentSession")), 2);
    EXPECT_TRUE(model->status().showsReconnectingBanner) << "still out of reach";
    auth->failures.clear();
    EXPECT_TRUE(test::waitFor(model->refreshAccount(true, true, false)));
    EXPECT_FALSE(model->status().showsReconnectingBanner);
}

TEST_F(ModelTest, ARefusedCheckStillEndsTheSignIn)
{
    signInModel(3600);
    // In contrast to unavailable, invalidSession is a real answer about the session, so it ends
    // the sign-in and shows no reconnecting banner.
    auth->failures[QStringLiteral("currentSession")] = std::make_exception_ptr(AccountError(Kind::invalidSession));
    test::waitFor(model->checkConnection(false));
    EXPECT_EQ(model->state(), AccountState::failed(Kind::invalidSession));
    EXPECT_EQ(model->signedInEmail(), std::nullopt);
    EXPECT_FALSE(model->status().showsReconnectingBanner);
}

TEST_F(ModelTest, ARefusedSignInIsRetriedOnlyWhenThePersonAsks)
{
    signInModel(100);
    auth->failure = std::make_exception_ptr(AccountError(Kind::invalidSession));
    test::waitFor(model->refreshAccount(false, true, false));
    ASSERT_EQ(model->state(), AccountState::failed(Kind::invalidSession));
    EXPECT_TRUE(model->signInAgainNeeded());
    EXPECT_TRUE(model->status().showsSignInAgainBanner);
    auth->calls.clear();
    // After a refusal the first flag alone is not enough: the call returns false without asking
    // auth. With the second flag set too, the model looks up the stored session through
    // currentSession and does not call refreshSession.
    EXPECT_FALSE(test::waitFor(model->refreshAccount(true, false, false)));
    EXPECT_TRUE(auth->calls.isEmpty());
    auth->failure = nullptr;
    auth->session = verified();
    EXPECT_TRUE(test::waitFor(model->refreshAccount(true, true, false)));
    EXPECT_EQ(auth->calls, QStringList({ "currentSession" }));
    EXPECT_FALSE(model->signInAgainNeeded());
}

TEST_F(ModelTest, OtherFailuresAreNeverRefreshed)
{
    // The text is refused as an address, which leaves a failed state that has nothing to do with
    // the session. Even a refresh with both flags set must not touch it.
    test::waitFor(model->sendSignInLink(QStringLiteral("not an address")));
    ASSERT_EQ(model->state(), AccountState::failed(Kind::invalidEmail));
    auth->calls.clear();
    EXPECT_FALSE(test::waitFor(model->refreshAccount(true, true, false)));
    EXPECT_TRUE(auth->calls.isEmpty());
}

TEST_F(ModelTest, TheRestoreRunsOncePerProcess)
{
    test::waitFor(model->restoreSession());
    test::waitFor(model->restoreSession());
    EXPECT_EQ(auth->calls, QStringList({ "currentSession" }));
}

TEST_F(ModelTest, OnlyTheAuthHostOfTheSchemeIsACallback)
{
    // This URL has the right scheme but another host, and the next has the right host but another
    // scheme. Both parts must match before the account page is shown.
    EXPECT_FALSE(model->handleCallbackURL(QUrl(QStringLiteral("cantomelle://import?item=x"))));
    EXPECT_FALSE(model->showAccount());
    EXPECT_FALSE(model->handleCallbackURL(QUrl(QStringLiteral("other://auth/callback?code=a"))));
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    EXPECT_TRUE(model->showAccount());
}

// Anyone may open a sign-in URL: it must not reset a live session or pre-empt the restore.
TEST_F(ModelTest, AForgedCallbackWhileSignedInChangesOnlyTheShownPage)
{
    signInModel(3600);
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    runUntilIdle();
    EXPECT_EQ(callsOf(QStringLiteral("exchangeCallback")), 0);
    EXPECT_EQ(model->state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    EXPECT_TRUE(model->showAccount());
    EXPECT_TRUE(editor->calls.empty()) << "the editor keeps its session";
}

TEST_F(ModelTest, AForgedCallbackAtLaunchWaitsForTheRestoreAndLosesToIt)
{
    // The store holds a session, but the model has not restored it yet when the two callbacks
    // arrive.
    auth->session = verified(3600);
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    runUntilIdle();
    EXPECT_EQ(auth->calls, QStringList({ "currentSession" }));
    EXPECT_EQ(model->state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    // The restore set off by the callback counts as the one restore of this process, so the log
    // does not grow.
    test::waitFor(model->restoreSession());
    EXPECT_EQ(auth->calls, QStringList({ "currentSession" }));
}

TEST_F(ModelTest, ACallbackAtLaunchWithNothingSavedSignsInAfterTheRestore)
{
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    // With nothing saved, the restore comes back empty and only then is the waiting callback
    // exchanged, as the order of the two calls shows.
    EXPECT_TRUE(processEventsUntil([&] { return model->state().kind() == AccountState::Kind::failed; }));
    EXPECT_EQ(auth->calls, QStringList({ "currentSession", "exchangeCallback" }));
    EXPECT_EQ(model->state(), AccountState::failed(Kind::invalidSession)) << "the fake's exchange has no session";

    // A failed exchange does not block the next one: now that the fake has a session to give, a
    // second callback signs in.
    auth->session = verified();
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    EXPECT_TRUE(processEventsUntil([&] { return model->state().kind() == AccountState::Kind::signedIn; }));
    EXPECT_EQ(model->signedInEmail(), QStringLiteral("person@example.test"));
}

TEST_F(ModelTest, ACallbackWhileDeletingIsShownButIgnored)
{
    signInModel(3600);
    test::waitFor(model->requestAccountDeletion());
    ASSERT_TRUE(model->deletionConfirmation());
    // The hold must be set before the deletion is confirmed, so that the callback arrives while
    // the server's answer is still awaited.
    server.held.holding = true;
    QCoro::Task<void> deleting = model->confirmAccountDeletion(*model->deletionConfirmation());
    EXPECT_TRUE(processEventsUntil([&] { return !server.requests.isEmpty(); }));
    // The page is hidden first, so that finding it shown afterwards is the callback's doing.
    model->setShowAccount(false);
    EXPECT_TRUE(model->handleCallbackURL(kCallback));
    EXPECT_TRUE(model->showAccount());
    server.held.release();
    test::waitFor(deleting);
    EXPECT_EQ(callsOf(QStringLiteral("exchangeCallback")), 0);
    EXPECT_TRUE(model->accountDeleted());
}

TEST_F(ModelTest, TurningOnRemembersTheDictionaryChoiceEvenWhenRefused)
{
    signInModel(3600);
    // The grant is kept waiting at the server so that the next two changes meet a consent run in
    // progress.
    server.held.holding = true;
    QCoro::Task<void> granting = model->setCleanupConsent(true, true);
    EXPECT_TRUE(processEventsUntil([&] { return !server.requests.isEmpty(); }));
    test::waitFor(model->setCleanupConsent(true, false));
    EXPECT_EQ(DictionaryChoiceMemory::overDefaults(*defaults).read(kAccount), false);
    // The digits are the cloud and dictionary flags. The second call sent nothing because the
    // first was still running, but its dictionary choice of false has been stored.
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" }));
    test::waitFor(model->setCleanupConsent(false, false));
    EXPECT_EQ(model->cleanupConsent(), Consent::revocationPending()) << "a withdrawal holds at once";
    // The grant is answered only after the person has withdrawn. If that answer counted, it would
    // switch the consent back on against their last word.
    server.held.release();
    test::waitFor(granting);
    EXPECT_EQ(model->cleanupConsent(), Consent::revocationPending()) << "the grant's answer is late";
    EXPECT_FALSE(editor->hasGrant);
}

TEST_F(ModelTest, TheConsentActionUsesTheRememberedChoice)
{
    signInModel(3600);
    // No choice is stored for this account yet, and a missing choice counts as true, hence the
    // second 1 in the request.
    test::waitFor(model->cleanupConsentAction());
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" })) << "no choice yet includes the words";
    EXPECT_EQ(model->cleanupConsent(), Consent::enabled(true));
    test::waitFor(model->setCleanupConsent(true, false));
    test::waitFor(model->cleanupConsentAction());
    EXPECT_EQ(server.requests.last(), QStringLiteral("consent 1 0"));
    EXPECT_EQ(model->signedInEmail(), QStringLiteral("person@example.test")) << "a consent run keeps the e-mail";
}

TEST_F(ModelTest, TurningOnCloseToExpiryRenewsFirstAndReportsItsFailure)
{
    // At 200 seconds left, below the limit of 300, the model renews before it sends a grant. The
    // renewal is refused here, so no consent request leaves, and the error shows in the consent
    // state.
    signInModel(200);
    auth->failure = std::make_exception_ptr(AccountError(Kind::invalidSession));
    test::waitFor(model->setCleanupConsent(true, false));
    EXPECT_EQ(model->cleanupConsent(), Consent::failed(Kind::invalidSession));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ModelTest, AWithdrawalOwedAcrossARestartIsSentByTheNextModel)
{
    signInModel(3600);
    test::waitFor(model->setCleanupConsent(true, false));
    // The withdrawal cannot be delivered now, so it stays owed and has to outlive this model.
    server.failure = std::make_exception_ptr(AccountError(Kind::unavailable));
    test::waitFor(model->setCleanupConsent(false, false));
    ASSERT_EQ(model->cleanupConsent(), Consent::revocationPending());
    server.failure = nullptr;
    server.requests.clear();

    // The second model gets the reopened defaults, so it can know of the debt only through what
    // was stored. Once the restore has found the account, it sends both flags as 0, and the answer
    // removes the stored entry.
    const std::unique_ptr<UserDefaults> reopened = defaults.reopened();
    const std::unique_ptr<AccountModel> restarted = makeModel(*reopened);
    test::waitFor(restarted->restoreSession());
    EXPECT_EQ(server.requests, QStringList({ "consent 0 0" }));
    EXPECT_EQ(restarted->cleanupConsent(), Consent::disabled());
    EXPECT_FALSE(reopened->contains(RevocationMemory::key));
}

TEST_F(ModelTest, ADeletionRemovesOnlyThatAccountsChoice)
{
    signInModel(3600);
    const QUuid other = QUuid::createUuid();
    // This choice belongs to an account that is not signed in. It must survive, which shows that a
    // deletion removes one entry and not the whole memory.
    DictionaryChoiceMemory::overDefaults(*defaults).write(other, true);
    test::waitFor(model->setCleanupConsent(true, false));
    test::waitFor(model->requestAccountDeletion());
    ASSERT_TRUE(model->deletionConfirmation());
    test::waitFor(model->confirmAccountDeletion(*model->deletionConfirmation()));
    EXPECT_EQ(model->state(), AccountState::signedOut());
    EXPECT_TRUE(model->accountDeleted());
    EXPECT_FALSE(model->deleting());
    EXPECT_EQ(model->deletionConfirmation(), std::nullopt);
    EXPECT_EQ(DictionaryChoiceMemory::overDefaults(*defaults).read(kAccount), std::nullopt);
    EXPECT_EQ(DictionaryChoiceMemory::overDefaults(*defaults).read(other), true);
    EXPECT_EQ(model->status().title, QStringLiteral("Account deleted"));
}

TEST_F(ModelTest, AStalePromptIsRefused)
{
    signInModel(3600);
    test::waitFor(model->requestAccountDeletion());
    // The prompt is copied because the model moves on. It comes from an earlier sign-in, and
    // although the same account signs in again, it no longer permits a deletion.
    const AccountModel::DeletionConfirmation prompt = *model->deletionConfirmation();
    test::waitFor(model->signOut());
    signInModel(3600);
    test::waitFor(model->sendSignInLink(QStringLiteral("person@example.test")));
    test::waitFor(model->confirmAccountDeletion(prompt));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ModelTest, RecoveryAfterAnUnconfirmedDeletionSaysTheDeviceIsDisconnected)
{
    signInModel(3600);
    server.failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    test::waitFor(model->requestAccountDeletion());
    test::waitFor(model->confirmAccountDeletion(*model->deletionConfirmation()));
    ASSERT_EQ(model->state(), AccountState::failed(Kind::deletionUnconfirmed));
    EXPECT_TRUE(model->isDeletionRecoveryPending());
    test::waitFor(model->signOut());
    EXPECT_EQ(model->state(), AccountState::failed(Kind::deletionUnconfirmed)) << "sign-out waits for recovery";
    // The server failure is still set, so recovery can succeed only because it sends nothing. The
    // log keeps its single delete.
    test::waitFor(model->finishDeletionRecovery());
    EXPECT_EQ(model->state(), AccountState::signedOut());
    // The device is signed out, but nobody knows whether the account still exists. The model keeps
    // that doubt, and the title speaks of the device, not of a deletion.
    EXPECT_TRUE(model->deletionStillUnconfirmed());
    EXPECT_FALSE(model->accountDeleted());
    EXPECT_EQ(server.requests, QStringList({ "delete" }));
    EXPECT_EQ(model->status().title, QStringLiteral("Device disconnected"));
}

TEST_F(ModelTest, ASignOutCancelsARunningLinkRequestWhoseAnswerIsDropped)
{
    auth->held.holding = true;
    QCoro::Task<void> sending = model->sendSignInLink(QStringLiteral("person@example.test"));
    EXPECT_TRUE(processEventsUntil([&] { return !auth->calls.isEmpty(); }));
    // The link request is already under way. The hold is dropped now so that the sign-out's own
    // auth calls can pass.
    auth->held.holding = false;
    test::waitFor(model->signOut());
    // The link request must still come to an end, but its late answer may not replace the
    // signed-out state or hint at a saved connection.
    test::waitFor(sending);
    EXPECT_EQ(model->state(), AccountState::signedOut());
    EXPECT_FALSE(model->savedConnectionMayExist());
}

} // namespace
