/*
 * Drives an AccountSession against a fake authenticator and a fake editor, checking its state, its
 * tokens and what the editor is told. A test loads a result into `auth->session` or an exception
 * into `auth->failure`, runs an operation with waitFor or failureOf, then reads the session and
 * the calls the fakes recorded. Setting `auth->held` leaves an operation suspended, so that a test
 * can look at the session midway. Expiry follows the fixture's manual clock, which a test moves by
 * hand. The last fixture adds a session with a sync configuration on the same fakes, to check how
 * long a sync client lives.
 */
#include "AccountOutcome.h"
#include "FakeAuthenticating.h"
#include "FakeEditor.h"

#include "account/AccountSession.h"
#include "net/HttpFailure.h"
#include "sync/client/SyncClient.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Operation = AccountSession::Operation;

namespace {

// Three dot-separated parts, a shape signInWithGoogleToken accepts;
// TheEntryChecksRefuseBeforeAdmission shows the two-part `a.b` refused.
const QString kToken = QStringLiteral("aaaa.bbbb.cccc");
const QString kNonce = QStringLiteral("raw-nonce");
const QString kCallback = QStringLiteral("cantomelle://auth/callback?code=abc");

// Awaits `task`, then raises `flag`.
QCoro::Task<void> performing(QCoro::Task<void> task, bool& flag)
{
    // An exception from `task` skips the next line and stays in the returned task, so the flag
    // means success only. The flag is a reference used after the suspension, so the tests declare
    // their bool before the task and keep it alive longer.
    co_await task;
    flag = true;
}

class SessionTest : public ManualClockTest {
protected:
    // A null `sessionID` stands for kSignIn, so two calls in one test describe the same sign-in
    // unless an ID is passed. The lifetime counts from the manual clock's present date: moving the
    // clock on by 3600 reaches the default expiry exactly.
    CloudEditingSession verified(double lifetime = 3600, QUuid sessionID = QUuid())
    {
        return { kAccount, sessionID.isNull() ? kSignIn : sessionID, kToken, clock.date() + lifetime,
            QStringLiteral("person@example.test") };
    }

    // Leaves both call logs empty, so a test's later counts cover only the operation it checks and
    // not the calls of this sign-in.
    void signIn()
    {
        auth->session = verified();
        test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
        ASSERT_EQ(session.state(), AccountState::signedIn(kAccount, clock.date() + 3600));
        auth->calls.clear();
        editor->calls.clear();
    }

    // The failure stays in force for later operations until a test resets `auth->failure`; the
    // cancellation test relies on this to fail two operations with one call.
    void fail(std::exception_ptr error) { auth->failure = std::move(error); }

    const QUuid kAccount = QUuid::createUuid();
    const QUuid kSignIn = QUuid::createUuid();
    std::shared_ptr<FakeAuthenticating> auth = std::make_shared<FakeAuthenticating>();
    std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();
    // Must stay below `auth` and `editor`: members are initialised in declaration order, and this
    // one takes both.
    AccountSession session { auth, editor };
};

TEST_F(SessionTest, ASignInTellsTheEditorBeforeTheSessionChanges)
{
    // The fake evaluates this during a call and keeps the text in that call's `seen`, which is how
    // the test learns what the session held at that moment.
    editor->watch
        = [this] { return session.verifiedSession() ? QStringLiteral("has a session") : QStringLiteral("no session"); };
    auth->session = verified();
    test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
    // A sign-in reaches the editor twice: first without a session, then with the new one. At the
    // second call verifiedSession() is still empty, which fixes the order the test is about.
    ASSERT_EQ(editor->calls.size(), 2u);
    EXPECT_EQ(editor->calls[0].session, std::nullopt);
    ASSERT_TRUE(editor->calls[1].session);
    EXPECT_EQ(editor->calls[1].session->accessToken, kToken);
    EXPECT_EQ(editor->calls[1].seen, QStringLiteral("no session")) << "the editor is told first";
    EXPECT_EQ(session.verifiedSession()->sessionID, kSignIn);
    EXPECT_EQ(session.state(), AccountState::signedIn(kAccount, clock.date() + 3600));
    EXPECT_FALSE(session.isActive());
}

TEST_F(SessionTest, AnOperationWhileAnotherRunsIsBusyAndChangesNothing)
{
    auth->held.holding = true;
    bool done = false;
    // A QCoro task starts running when it is called, so by the time perform returns the operation
    // is already suspended in the held authenticator and the session is active.
    QCoro::Task<void> first = performing(session.perform(Operation::restore()), done);
    ASSERT_TRUE(session.isActive());
    // Both IDs are taken while the first operation runs, so a refused call that touched either
    // would show up in the comparisons below.
    const QUuid generation = session.generation();
    const QUuid epoch = session.authEpoch();
    EXPECT_EQ(failureOf(session.perform(Operation::refresh(true))), Kind::busy);
    EXPECT_EQ(failureOf(session.sendSignInLink(QStringLiteral("person@example.test"))), Kind::busy);
    EXPECT_EQ(failureOf(session.hostedGoogleURL()), Kind::busy);
    EXPECT_EQ(session.generation(), generation);
    EXPECT_EQ(session.authEpoch(), epoch);
    EXPECT_EQ(session.state(), AccountState::working());
    auth->held.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    // No session was put into `auth->session`, so the released restore finds nothing and ends
    // signed out.
    EXPECT_EQ(session.state(), AccountState::signedOut());
    EXPECT_FALSE(session.isActive());
}

TEST_F(SessionTest, ARestoreWithNothingStoredIsSignedOut)
{
    test::waitFor(session.perform(Operation::restore()));
    EXPECT_EQ(session.state(), AccountState::signedOut());
    // The editor hears twice even when there is nothing to restore, and the second call again
    // carries no session.
    ASSERT_EQ(editor->calls.size(), 2u);
    EXPECT_EQ(editor->calls[1].session, std::nullopt);
}

TEST_F(SessionTest, ASentLinkAwaitsTheEmail)
{
    test::waitFor(session.sendSignInLink(QStringLiteral("  person@example.test \n")));
    EXPECT_EQ(auth->calls, QStringList({ "sendSignInLink person@example.test" }));
    EXPECT_EQ(session.state(), AccountState::awaitingEmail());
}

struct EmailCase {
    // Becomes the suffix of the generated test's name, so it must be unique in its table and hold
    // only ASCII letters, digits and underscores.
    const char* name;
    QString email;
};

// googletest finds this overload by argument-dependent lookup and shows the case's name in a
// failure message; without it the struct would be printed as raw bytes.
void PrintTo(const EmailCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedEmail : public SessionTest, public ::testing::WithParamInterface<EmailCase> { };

// An unchanged generation and an empty call log together show that the address was turned away
// before an operation began.
TEST_P(RefusedEmail, IsRefusedBeforeAdmission)
{
    const QUuid generation = session.generation();
    EXPECT_EQ(failureOf(session.sendSignInLink(GetParam().email)), Kind::invalidEmail);
    EXPECT_EQ(session.generation(), generation);
    EXPECT_TRUE(auth->calls.isEmpty());
}

// Trimming reaches only the ends of an address, so the inner space survives it and is refused. The
// last address has 243 letters plus the 13 characters of `@example.test`, 256 bytes in all. The
// separator and the NUL sit inside the domain for the same reason as the space.
INSTANTIATE_TEST_SUITE_P(Table, RefusedEmail,
    ::testing::Values(EmailCase { "inner_space", QStringLiteral("per son@example.test") },
        EmailCase { "no_at", QStringLiteral("person.example.test") },
        EmailCase { "line_separator", QStringLiteral("person@exa\u2028mple.test") },
        EmailCase { "nul", QStringLiteral("person@exa") + QChar(0) + QStringLiteral("mple.test") },
        EmailCase { "of_255_bytes", QString(243, QLatin1Char('a')) + QStringLiteral("@example.test") }),
    [](const ::testing::TestParamInfo<EmailCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheEntryChecksRefuseBeforeAdmission)
{
    const QUuid generation = session.generation();
    // The extra `state` parameter is what spoils this callback: kCallback, with `code` alone, is
    // accepted. A malformed callback has a kind of its own, while a malformed token or nonce gives
    // unavailable.
    EXPECT_EQ(failureOf(session.exchangeCallback(QStringLiteral("cantomelle://auth/callback?code=a&state=b"))),
        Kind::invalidCallback);
    EXPECT_EQ(failureOf(session.signInWithGoogleToken(QStringLiteral("a.b"), kNonce)), Kind::unavailable);
    EXPECT_EQ(failureOf(session.signInWithGoogleToken(kToken, QStringLiteral("bad nonce"))), Kind::unavailable);
    EXPECT_EQ(session.generation(), generation);
    EXPECT_TRUE(auth->calls.isEmpty());
}

TEST_F(SessionTest, AnExchangedCallbackSignsIn)
{
    auth->session = verified();
    test::waitFor(session.exchangeCallback(kCallback));
    EXPECT_EQ(auth->calls, QStringList({ "exchangeCallback" }));
    EXPECT_EQ(session.state(), AccountState::signedIn(kAccount, clock.date() + 3600));
}

TEST_F(SessionTest, TheUsersCancellationEndsASignInSignedOutButAReloadFailed)
{
    fail(std::make_exception_ptr(AccountError(Kind::cancelled)));
    test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
    EXPECT_EQ(session.state(), AccountState::signedOut());
    // The same cancellation still waits in the fake, but a reload that isn't silent reports it as
    // a failure, where the sign-in above went back to signed out.
    test::waitFor(session.perform(Operation::refresh(false)));
    EXPECT_EQ(session.state(), AccountState::failed(Kind::cancelled));
}

struct FailureCase {
    const char* name;
    // An exception_ptr lets one table hold unrelated exception types, thrown later by the fake
    // with their type intact.
    std::exception_ptr error;
    Kind state;
    // True for the two deletion kinds only, the ones that must leave deletionLocked() set after
    // the failure.
    bool locks = false;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedSignIn : public SessionTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FailedSignIn, EndsInTheMappedState)
{
    fail(GetParam().error);
    test::waitFor(session.perform(Operation::restore()));
    EXPECT_EQ(session.state(), AccountState::failed(GetParam().state));
    EXPECT_EQ(session.deletionLocked(), GetParam().locks);
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
    EXPECT_EQ(editor->calls.back().session, std::nullopt);
}

// An AccountError keeps its kind, an offline HttpFailure becomes offline, and anything else
// becomes unavailable. That includes Cancelled, a cancelled task, which is distinct from the
// user's Kind::cancelled.
INSTANTIATE_TEST_SUITE_P(Table, FailedSignIn,
    ::testing::Values(FailureCase { "storage", std::make_exception_ptr(AccountError(Kind::storageUnavailable)),
                          Kind::storageUnavailable },
        FailureCase { "offline", std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline }), Kind::offline },
        FailureCase { "anything_else", std::make_exception_ptr(std::runtime_error("x")), Kind::unavailable },
        FailureCase { "cancelled_task", std::make_exception_ptr(Cancelled {}), Kind::unavailable },
        FailureCase { "deletion_pending", std::make_exception_ptr(AccountError(Kind::deletionUnconfirmed)),
            Kind::deletionUnconfirmed, true },
        FailureCase { "deletion_confirmed", std::make_exception_ptr(AccountError(Kind::deletedCredentialClearFailed)),
            Kind::deletedCredentialClearFailed, true }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheDeletionLockRefusesEverythingWhileNotSignedOut)
{
    fail(std::make_exception_ptr(AccountError(Kind::deletionUnconfirmed)));
    test::waitFor(session.perform(Operation::restore()));
    ASSERT_TRUE(session.deletionLocked());
    // With the failure gone the authenticator would no longer throw, so each busy below has to
    // come from the lock. The arguments are well formed too, which rules out the entry checks.
    auth->failure = nullptr;
    auth->calls.clear();
    EXPECT_EQ(failureOf(session.sendSignInLink(QStringLiteral("person@example.test"))), Kind::busy);
    EXPECT_EQ(failureOf(session.signInWithGoogleToken(kToken, kNonce)), Kind::busy);
    EXPECT_EQ(failureOf(session.exchangeCallback(kCallback)), Kind::busy);
    EXPECT_EQ(failureOf(session.hostedGoogleURL()), Kind::busy);
    EXPECT_EQ(failureOf(session.perform(Operation::restore())), Kind::busy);
    EXPECT_TRUE(auth->calls.isEmpty());
}

TEST_F(SessionTest, ASilentRenewalKeepsTheIdentityAndGivesTheNewToken)
{
    signIn();
    const QUuid identity = session.sessionIdentity();
    const QUuid epoch = session.authEpoch();
    // Same account and same sign-in ID as before, with a new token and a later expiry; the
    // unchanged sign-in ID is what lets the identity survive.
    CloudEditingSession renewed = verified(7200);
    renewed.accessToken = QStringLiteral("new.token.here");
    auth->session = renewed;
    test::waitFor(session.perform(Operation::refresh(true)));
    EXPECT_EQ(session.sessionIdentity(), identity);
    EXPECT_EQ(session.authEpoch(), epoch) << "a silent renewal keeps the epoch";
    EXPECT_EQ(session.verifiedSession()->accessToken, renewed.accessToken);
    EXPECT_EQ(session.state(), AccountState::signedIn(kAccount, renewed.expiresAt));
    // A renewal tells the editor once, through renewSession, unlike a sign-in, which first takes
    // its session away.
    ASSERT_EQ(editor->calls.size(), 1u);
    EXPECT_STREQ(editor->calls[0].name, "renewSession");
}

TEST_F(SessionTest, ARenewalIntoAnotherSignInDrawsANewIdentity)
{
    signIn();
    const QUuid identity = session.sessionIdentity();
    // The account stays the same and only the sign-in ID differs, which is enough to change the
    // session's identity.
    auth->session = verified(3600, QUuid::createUuid());
    test::waitFor(session.perform(Operation::refresh(false)));
    EXPECT_NE(session.sessionIdentity(), identity);
}

TEST_F(SessionTest, ATransientFailureOfASilentRenewalKeepsAValidSession)
{
    signIn();
    const CloudEditingSession before = *session.verifiedSession();
    // Being offline says nothing about the token itself, so while the session has time left the
    // failure is swallowed and state, token and editor stay as they were.
    fail(std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline }));
    test::waitFor(session.perform(Operation::refresh(true)));
    EXPECT_EQ(session.state(), AccountState::signedIn(kAccount, before.expiresAt));
    EXPECT_EQ(session.verifiedSession()->accessToken, before.accessToken);
    EXPECT_TRUE(editor->calls.empty()) << "the editor keeps its session";

    // The clock lands exactly on the expiry and the session already counts as expired, so the same
    // offline failure now ends it and the editor is told.
    clock.setDate(before.expiresAt);
    test::waitFor(session.perform(Operation::refresh(true)));
    EXPECT_EQ(session.state(), AccountState::failed(Kind::offline));
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
    ASSERT_EQ(editor->calls.size(), 1u);
    EXPECT_EQ(editor->calls[0].session, std::nullopt);
}

TEST_F(SessionTest, ARefusedRenewalDropsTheSession)
{
    signIn();
    // Unlike an offline failure, this one condemns the session itself, so it is dropped although
    // its full lifetime remains.
    fail(std::make_exception_ptr(AccountError(Kind::invalidSession)));
    test::waitFor(session.perform(Operation::refresh(true)));
    EXPECT_EQ(session.state(), AccountState::failed(Kind::invalidSession));
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
}

TEST_F(SessionTest, ASessionTheEditorRejectsIsInvalid)
{
    signIn();
    auth->session = verified();
    // The authenticator succeeds here and the editor refuses. The session must not keep what its
    // editor won't take, so it ends as invalid and the editor's last call carries no session.
    editor->rejectsRenewal = true;
    test::waitFor(session.perform(Operation::refresh(false)));
    EXPECT_EQ(session.state(), AccountState::failed(Kind::invalidSession));
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
    EXPECT_EQ(editor->calls.back().session, std::nullopt);
}

TEST_F(SessionTest, AReloadIsWorkingWhileItRuns)
{
    signIn();
    auth->held.holding = true;
    bool done = false;
    QCoro::Task<void> reload = performing(session.perform(Operation::refresh(false)), done);
    EXPECT_EQ(session.state(), AccountState::working());
    EXPECT_TRUE(session.verifiedSession()) << "a reload keeps the session while it runs";
    auth->held.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
}

TEST_F(SessionTest, CancellingTheCallerCancelsTheOperation)
{
    auth->held.holding = true;
    auth->session = verified();
    CancelToken cancel;
    bool done = false;
    QCoro::Task<void> restoring = performing(session.perform(Operation::restore(), cancel), done);
    // Nothing releases the hold in this test, so the operation can end only through the token. It
    // ends as unavailable, and the session waiting in the fake isn't adopted.
    cancel.cancel();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(session.state(), AccountState::failed(Kind::unavailable));
    EXPECT_EQ(session.verifiedSession(), std::nullopt);
    EXPECT_FALSE(session.isActive());
}

TEST_F(SessionTest, TheHostedGoogleUrlChangesNoState)
{
    const QUuid generation = session.generation();
    // Asking for the URL leaves generation and state alone, and a failure reaches the caller as an
    // error.
    EXPECT_FALSE(test::waitFor(session.hostedGoogleURL()).isEmpty());
    EXPECT_EQ(session.generation(), generation);
    EXPECT_EQ(session.state(), AccountState::signedOut());
    fail(std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline }));
    EXPECT_EQ(failureOf(session.hostedGoogleURL()), Kind::offline);
}

} // namespace

namespace {

// A session that syncs into a temporary root; its transports are never asked.
class SessionSyncTest : public SessionTest {
protected:
    // Gives the kind of the refusal, or nullopt when a client was handed out. An exception other
    // than AccountError passes through and fails the test.
    static std::optional<Kind> refusal(AccountSession& from)
    {
        try {
            from.syncClient();
        } catch (const AccountError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    static AccountSession::Services syncing(const QString& root)
    {
        AccountSession::Services services;
        services.syncConfiguration = SyncConfiguration { QUrl::fromLocalFile(root), QUrl(), [](const CloudEditingSession&) {
                                                             return SyncTransports {};
                                                         } };
        return services;
    }

    // Declared before the session because its path is read while the session is built; it is also
    // destroyed after the session, so the root outlasts its user.
    TemporaryFolder folder;
    // Shares the fakes with `session` but has its own state, so it has to be signed in separately.
    AccountSession syncingSession { auth, editor, syncing(folder.path()) };
};

TEST_F(SessionSyncTest, HandsOutOneClientPerVerifiedSessionAndRevokesItAtEveryChange)
{
    EXPECT_EQ(refusal(session), Kind::invalidSession) << "signed out";
    auth->session = verified();
    test::waitFor(session.signInWithGoogleToken(kToken, kNonce));
    // Signed in, yet built without a sync configuration: the kind now differs from the signed-out
    // refusal above.
    EXPECT_EQ(refusal(session), Kind::invalidConfiguration);

    test::waitFor(syncingSession.signInWithGoogleToken(kToken, kNonce));
    const std::shared_ptr<SyncClient> first = syncingSession.syncClient();
    EXPECT_EQ(first->accountID(), kAccount);
    EXPECT_EQ(syncingSession.syncClient(), first) << "the same session, the same client";

    CloudEditingSession renewed = verified(7200);
    renewed.accessToken = QStringLiteral("new.token.here");
    auth->session = renewed;
    // The silent renewal keeps the session's identity, but a client belongs to one verified
    // session with its token, so the old lease is revoked and a new client made.
    test::waitFor(syncingSession.perform(Operation::refresh(true)));
    EXPECT_TRUE(first->lease()->isRevoked()) << "a renewal of the same sign-in still replaces the client";
    const std::shared_ptr<SyncClient> second = syncingSession.syncClient();
    EXPECT_NE(second, first);

    auth->held.holding = true;
    bool done = false;
    QCoro::Task<void> reload = performing(syncingSession.perform(Operation::refresh(false)), done);
    EXPECT_TRUE(second->lease()->isRevoked()) << "a reload drops the client as it starts";
    EXPECT_EQ(refusal(syncingSession), Kind::invalidSession) << "while an operation runs";
    auth->held.holding = false;
    auth->held.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));

    const std::shared_ptr<SyncClient> third = syncingSession.syncClient();
    // Reaching the expiry is enough for syncClient() to refuse, with no operation run in between;
    // the lease is checked after the sign-out that follows.
    clock.setDate(renewed.expiresAt);
    EXPECT_EQ(refusal(syncingSession), Kind::invalidSession) << "expired";
    test::waitFor(syncingSession.signOut());
    EXPECT_TRUE(third->lease()->isRevoked());
}

} // namespace
