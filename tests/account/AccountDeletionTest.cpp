/*
 * Runs account deletion, its recovery and sign-out against fake auth, server and editor objects
 * that log each call they get. A test scripts a fake by giving it an exception to throw, by
 * holding its calls, or by changing the stored session it answers with. It then compares the error
 * kind, the session's state and the logs, where an empty server log shows that no request went
 * out. The full path is a check of the stored session, a pending marker, the server request, a
 * confirmed marker and the clearing of the local session.
 */
#include "AccountOutcome.h"
#include "SessionFixture.h"

#include "net/HttpFailure.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

// Each test starts signed in and with empty auth and server logs, which the comparisons with whole
// lists rely on.
class DeletionTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        signIn(session);
    }

    // The ticket is taken and spent in one expression, so nothing can run in between. An error
    // from prepareDeletion itself would escape as an exception, because failureOf catches only
    // what the awaited task throws.
    std::optional<Kind> deleteNow() { return failureOf(session.deleteAccount(session.prepareDeletion())); }
};

TEST_F(DeletionTest, AConfirmedDeletionMarksClearsAndSignsOut)
{
    EXPECT_EQ(deleteNow(), std::nullopt);
    EXPECT_EQ(server.requests, QStringList({ "delete" }));
    EXPECT_EQ(auth->calls,
        QStringList(
            { "currentSession", "writeDeletionMarker pending", "writeDeletionMarker confirmed", "clearLocalSession" }));
    EXPECT_EQ(session.state(), AccountState::signedOut());
    EXPECT_TRUE(session.deletionLocked()) << "until a new sign-in starts from signed out";
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
    EXPECT_EQ(editor->calls.back().session, std::nullopt);
}

TEST_F(DeletionTest, APreparedTicketNeedsAnIdleLiveSignIn)
{
    auth->held.holding = true;
    // The held auth call keeps this refresh unfinished while a ticket is asked for.
    QCoro::Task<void> reloading = session.perform(AccountSession::Operation::refresh(true));
    EXPECT_THROW(session.prepareDeletion(), AccountError) << "an operation runs";
    auth->held.release();
    test::waitFor(reloading);
    // The clock stands exactly on the expiry instant, so a session already counts as expired at
    // that moment.
    clock.setDate(session.verifiedSession()->expiresAt);
    EXPECT_THROW(session.prepareDeletion(), AccountError) << "expired";
}

TEST_F(DeletionTest, ATicketFromBeforeAnotherOperationIsRefusedWithoutChange)
{
    // The refresh that completes after this line is enough to outdate the ticket, although the
    // same account stays signed in.
    const AccountSession::DeletionConfirmation ticket = session.prepareDeletion();
    test::waitFor(session.perform(AccountSession::Operation::refresh(false)));
    auth->calls.clear();
    EXPECT_EQ(failureOf(session.deleteAccount(ticket)), Kind::invalidSession);
    EXPECT_EQ(session.state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    EXPECT_TRUE(auth->calls.isEmpty());
    EXPECT_FALSE(session.deletionLocked());
}

TEST_F(DeletionTest, AnotherStoredSignInStopsBeforeAnyMarkerOrRequest)
{
    // The store now holds a session under another random id, so the first step, currentSession,
    // already ends the deletion.
    auth->session = verified(3600, QUuid::createUuid());
    EXPECT_EQ(deleteNow(), Kind::invalidSession);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::invalidSession));
    EXPECT_FALSE(session.deletionLocked());
    EXPECT_EQ(auth->calls, QStringList({ "currentSession" }));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(DeletionTest, DeletionSwitchedOffOnTheServerReleasesTheLock)
{
    server.failure = std::make_exception_ptr(AccountError(Kind::deletionUnavailable));
    EXPECT_EQ(deleteNow(), Kind::deletionUnavailable);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::deletionUnavailable));
    EXPECT_FALSE(session.deletionLocked());
    // The server's clear refusal allows the pending marker to be taken back. The verified session
    // is dropped all the same.
    EXPECT_EQ(auth->calls.back(), QStringLiteral("writeDeletionMarker none"));
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
}

TEST_F(DeletionTest, AnUnremovableMarkerAfterSwitchedOffStaysUnconfirmed)
{
    server.failure = std::make_exception_ptr(AccountError(Kind::deletionUnavailable));
    // The key includes the argument, so writing the pending marker still succeeds and only its
    // removal fails. With that marker left behind, the lock has to stay.
    auth->failures[QStringLiteral("writeDeletionMarker none")]
        = std::make_exception_ptr(AccountError(Kind::storageUnavailable));
    EXPECT_EQ(deleteNow(), Kind::deletionUnconfirmed);
    EXPECT_TRUE(session.deletionLocked());
}

TEST_F(DeletionTest, AnUnwritableMarkerReleasesTheLockBeforeAnyRequest)
{
    // Without an argument in the key, the very first marker write fails. No request may go out
    // unless the marker is stored.
    auth->failures[QStringLiteral("writeDeletionMarker")]
        = std::make_exception_ptr(AccountError(Kind::storageUnavailable));
    EXPECT_EQ(deleteNow(), Kind::storageUnavailable);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::storageUnavailable));
    EXPECT_FALSE(session.deletionLocked());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(DeletionTest, ALostConnectionIsUnconfirmedAndRecoveredWithoutASecondRequest)
{
    // A lost connection does not tell whether the server acted, so the marker stays pending and
    // the lock holds.
    server.failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
    EXPECT_EQ(deleteNow(), Kind::deletionUnconfirmed);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::deletionUnconfirmed));
    EXPECT_TRUE(session.deletionLocked());
    EXPECT_EQ(auth->calls.back(), QStringLiteral("writeDeletionMarker pending"));
    EXPECT_EQ(failureOf(session.signOut()), Kind::busy);
    EXPECT_EQ(failureOf(session.setCleanupConsent(true, false)), Kind::busy);

    // With both logs emptied, the checks below see the recovery alone.
    auth->calls.clear();
    server.requests.clear();
    EXPECT_EQ(failureOf(session.finishDeletionRecovery()), std::nullopt);
    EXPECT_EQ(session.state(), AccountState::signedOut());
    EXPECT_EQ(auth->calls, QStringList({ "clearLocalSession" }));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(failureOf(session.finishDeletionRecovery()), Kind::busy) << "signed out";
}

TEST_F(DeletionTest, AFailedLocalClearIsRetriedAloneAndKeepsItsStateWhenItFailsAgain)
{
    // The server has confirmed the deletion by now, so this failure has a kind of its own and a
    // retry repeats only the local clear.
    auth->failures[QStringLiteral("clearLocalSession")]
        = std::make_exception_ptr(AccountError(Kind::storageUnavailable));
    EXPECT_EQ(deleteNow(), Kind::deletedCredentialClearFailed);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::deletedCredentialClearFailed));
    EXPECT_EQ(failureOf(session.finishDeletionRecovery()), Kind::deletedCredentialClearFailed);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::deletedCredentialClearFailed));
    auth->failures.clear();
    EXPECT_EQ(failureOf(session.finishDeletionRecovery()), std::nullopt);
    EXPECT_EQ(session.state(), AccountState::signedOut());
    EXPECT_EQ(server.requests, QStringList({ "delete" }));
}

TEST_F(DeletionTest, CancellingBeforeTheRequestStillLeavesItUnconfirmed)
{
    CancelToken cancel;
    server.held.holding = true;
    QCoro::Task<void> deleting = session.deleteAccount(session.prepareDeletion(), cancel);
    // A cancel does not prove that the server did nothing, so the lock stays.
    cancel.cancel();
    EXPECT_EQ(failureOf(std::move(deleting)), Kind::deletionUnconfirmed);
    EXPECT_TRUE(session.deletionLocked());
}

TEST_F(DeletionTest, ADeletionCancelsTheRunningOperationAndWaitsForIt)
{
    auth->held.holding = true;
    QCoro::Task<void> reloading = session.perform(AccountSession::Operation::refresh(true));
    // prepareDeletion would throw while the refresh runs, so the ticket is put together by hand
    // from the current identity and epoch.
    const AccountSession::DeletionConfirmation ticket { session.sessionIdentity(), session.authEpoch() };
    // Otherwise the deletion's own auth calls would be held as well.
    auth->held.holding = false;
    EXPECT_EQ(failureOf(session.deleteAccount(ticket)), std::nullopt);
    test::waitFor(reloading);
    EXPECT_EQ(session.state(), AccountState::signedOut()) << "the renewal's late answer is dropped";
    EXPECT_FALSE(session.isActive());
}

TEST_F(DeletionTest, DeletingAgainOrDuringASignOutIsBusy)
{
    const AccountSession::DeletionConfirmation ticket = session.prepareDeletion();
    auth->held.holding = true;
    QCoro::Task<void> signingOut = session.signOut();
    EXPECT_EQ(failureOf(session.signOut()), Kind::busy);
    // The running sign-out has already ended the signed-in state, so the ticket fails as an
    // invalid session, whereas a second sign-out is busy.
    EXPECT_EQ(failureOf(session.deleteAccount(ticket)), Kind::invalidSession) << "no longer signed in";
    auth->held.release();
    test::waitFor(signingOut);
    EXPECT_EQ(session.state(), AccountState::signedOut());
    EXPECT_FALSE(session.isSigningOut());
}

TEST_F(DeletionTest, ASignOutWhoseKeyringFailsIsStorageUnavailable)
{
    // The auth side reports unavailable, but sign-out turns that into storageUnavailable. The
    // editor loses its session even so.
    auth->failures[QStringLiteral("signOut")] = std::make_exception_ptr(AccountError(Kind::unavailable));
    EXPECT_EQ(failureOf(session.signOut()), Kind::storageUnavailable);
    EXPECT_EQ(session.state(), AccountState::failed(Kind::storageUnavailable));
    EXPECT_FALSE(session.isSigningOut());
    EXPECT_EQ(editor->calls.back().session, std::nullopt);
}

} // namespace
