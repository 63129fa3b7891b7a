/*
 * Tests the provider's notes calls, which post a body and read or change the consent, against a
 * fake backend made of coroutines. The fixture hands the fake's functions to the provider as
 * transports, start launches a call, and finish moves the manual clock past the fake's delay and
 * returns the outcome as a word. Setting a delay lets a test change the session or the consent
 * while a call is still waiting. The fake holds one consent for all accounts, whereas the provider
 * remembers a turn-off per account, and several tests depend on that difference.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/cloud/NotesAIError.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = NotesAIError::Kind;

namespace {

const QString kToken = QStringLiteral("planted.notes-provider-token_7c1f");
const QUrl kEndpoint(QStringLiteral("https://backend.example/functions/v1/notes-ai"));

// A backend that answers after `delay` seconds of the manual clock.
struct FakeNotesBackend {
    // The server's side of the consent. It changes when an update succeeds, so after a failed one
    // it can differ from what the provider remembers.
    bool consentOn = true;
    std::optional<Kind> updateFails;
    NotesFunctionReply reply { 200, R"({"ok":true})" };
    double delay = 0;
    // The three records below are written as a call arrives, before its delay, so they also count
    // calls that later fail or whose reply is thrown away.
    int reads = 0;
    std::vector<bool> updates;
    std::vector<HttpRequest> posts;
};

QCoro::Task<void> answerLater(double delay, CancelToken cancel)
{
    // With no delay this ends without touching the clock.
    if (delay > 0) {
        QCoro::Task<void> sleeping = cantomelle::clock().sleepFor(Seconds(delay), std::move(cancel));
        co_await sleeping;
    }
}

QCoro::Task<bool> fakeRead(std::shared_ptr<FakeNotesBackend> backend, CancelToken cancel)
{
    ++backend->reads;
    QCoro::Task<void> waiting = answerLater(backend->delay, cancel);
    co_await waiting;
    // Read after the wait, so the answer is the consent at the end of the delay and not at the
    // time of asking.
    co_return backend->consentOn;
}

QCoro::Task<void> fakeUpdate(std::shared_ptr<FakeNotesBackend> backend, bool enabled, CancelToken cancel)
{
    backend->updates.push_back(enabled);
    QCoro::Task<void> waiting = answerLater(backend->delay, cancel);
    co_await waiting;
    // A failing update has been recorded but leaves the consent as it was, like a request that
    // never took effect.
    if (backend->updateFails)
        throw NotesAIError(*backend->updateFails);
    backend->consentOn = enabled;
}

QCoro::Task<NotesFunctionReply> fakePost(std::shared_ptr<FakeNotesBackend> backend, HttpRequest request)
{
    backend->posts.push_back(request);
    QCoro::Task<void> waiting = answerLater(backend->delay, request.cancel);
    co_await waiting;
    co_return backend->reply;
}

// "done", "cancelled" or the NotesAIError's name.
template <class T>
QCoro::Task<void> outcomeOf(QCoro::Task<T> task, std::optional<std::string>& into)
{
    // The task's value is dropped, so "done" means that it returned without throwing. A post
    // answered with status 403 is therefore "done" too.
    try {
        co_await task;
        into = "done";
    } catch (const NotesAIError& error) {
        into = notesAIErrorName(error.kind());
    } catch (const Cancelled&) {
        into = "cancelled";
    }
}

class NotesProviderTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        provider = makeProvider(*defaults);
    }

    void TearDown() override
    {
        // Makes sleeps of the fake that are still pending fall due while the fixture's members
        // exist; the longest delay used here is 5 seconds.
        clock.advance(Seconds(3600));
        ManualClockTest::TearDown();
    }

    static std::shared_ptr<CloudEditingProvider> makeProvider(UserDefaults& over)
    {
        // The cleanup and gate transports are left empty, since these tests make notes calls alone
        // and pass the transports for them with each call.
        return std::make_shared<CloudEditingProvider>(CloudTransport {}, CloudTransport {}, NotesAIOffMemory::overDefaults(over));
    }

    CloudEditingSession session(double expiresIn = 3600, QUuid accountID = {}, QUuid sessionID = {}) const
    {
        // A null ID stands for the fixture's own account or sign-in, so a test passes just the one
        // it wants to change.
        return { accountID.isNull() ? account : accountID, sessionID.isNull() ? signIn : sessionID, kToken,
            clock.date() + expiresIn, std::nullopt };
    }

    NotesFunctionTransport notesTransport() const
    {
        // The lambda holds its own share of the fake, which therefore lives as long as the
        // transport does.
        return { kEndpoint, [b = backend](HttpRequest request) { return fakePost(b, std::move(request)); } };
    }

    NotesAIConsentTransport consentTransport() const
    {
        NotesAIConsentTransport transport;
        // The session is ignored, so switching accounts does not change what the fake answers.
        transport.read = [b = backend](CloudEditingSession, CancelToken cancel) { return fakeRead(b, std::move(cancel)); };
        transport.update = [b = backend](CloudEditingSession, bool enabled, CancelToken cancel) {
            return fakeUpdate(b, enabled, std::move(cancel));
        };
        return transport;
    }

    // Starts the call; `finish` lets the fake backend's delay pass and gives the outcome.
    template <class T>
    void start(QCoro::Task<T> task)
    {
        // Cleared before the task is made, because a QCoro task starts running at once and may
        // already have written its outcome when outcomeOf returns.
        outcome.reset();
        running = outcomeOf(std::move(task), outcome);
        runUntilIdle();
    }

    std::string finish()
    {
        // One second more than the delay, so a delay of 5 moves the clock by 6. That covers one
        // wait but not two in a row: a post that first has to read the consent would still be
        // waiting. The extra second also lets renewTo finish when the delay is 0.
        clock.advance(Seconds(backend->delay + 1));
        runUntilIdle();
        return outcome.value_or("unfinished");
    }

    std::string post(QByteArray body = R"({"version":1})", std::shared_ptr<CloudEditingProvider> over = {})
    {
        start((over ? over : provider)->postNotes(std::move(body), notesTransport(), consentTransport(), cancel));
        return finish();
    }

    std::string read(std::shared_ptr<CloudEditingProvider> over = {})
    {
        start((over ? over : provider)->readNotesAIConsent(consentTransport(), cancel));
        return finish();
    }

    std::string set(bool enabled, std::optional<NotesAIConsentTransport> transport = std::nullopt)
    {
        // Without a transport of its own the call uses the fake's, so a missing transport has to
        // be tested by calling the provider directly.
        start(provider->setNotesAIConsent(enabled, transport ? transport : consentTransport(), cancel));
        return finish();
    }

    TemporaryUserDefaults defaults;
    std::shared_ptr<CloudEditingProvider> provider;
    std::shared_ptr<FakeNotesBackend> backend = std::make_shared<FakeNotesBackend>();
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    CancelToken cancel;
    QCoro::Task<void> running;
    std::optional<std::string> outcome;
};

TEST_F(NotesProviderTest, ARequestGoesWithTheBearerTokenAndNoKey)
{
    provider->setSession(session());
    EXPECT_EQ(post(), "done");
    ASSERT_EQ(backend->posts.size(), 1u);
    const HttpRequest& sent = backend->posts.front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, kEndpoint);
    EXPECT_EQ(sent.body, R"({"version":1})");
    EXPECT_EQ(sent.wholeTimeout, Seconds(60.0));
    // The whole list is compared, so an additional header, such as a key, or another order would
    // fail.
    const std::vector<std::pair<QByteArray, QByteArray>> headers { { "Content-Type", "application/json" },
        { "Accept", "application/json" }, { "Authorization", "Bearer " + kToken.toUtf8() } };
    EXPECT_EQ(sent.headers, headers);
    EXPECT_EQ(backend->reads, 1) << "consent asked once";
    EXPECT_EQ(post(), "done");
    EXPECT_EQ(backend->reads, 1) << "then known for the session";
}

// One session and the outcome of a post with it. With signedIn false no session is set, and the
// expiry and token are not used.
struct SessionCase {
    const char* name;
    bool signedIn;
    double expiresIn;
    QString token;
    std::string outcome;
};

class NotesSession : public NotesProviderTest, public ::testing::WithParamInterface<SessionCase> { };

TEST_P(NotesSession, NothingIsSentWithoutAUsableSession)
{
    const SessionCase& c = GetParam();
    if (c.signedIn) {
        CloudEditingSession s = session(c.expiresIn);
        s.accessToken = c.token;
        provider->setSession(s);
    }
    EXPECT_EQ(post(), c.outcome);
    // The expected outcome also decides the count: a call that is not "done" must not have reached
    // the backend.
    EXPECT_EQ(backend->posts.size(), c.outcome == "done" ? 1u : 0u);
}

// A session expiring now is already unusable. One with 120 seconds left is close to its end, but
// without a renewer it is used as it is.
INSTANTIATE_TEST_SUITE_P(Table, NotesSession,
    ::testing::Values(SessionCase { "signed_out", false, 0, kToken, "signedOut" },
        SessionCase { "expiring_exactly_now", true, 0, kToken, "signInAgain" },
        SessionCase { "expired", true, -10, kToken, "signInAgain" },
        SessionCase { "malformed_token", true, 3600, QStringLiteral("short"), "signInAgain" },
        SessionCase { "ending_soon_without_a_renewer", true, 120, kToken, "done" },
        SessionCase { "usable", true, 3600, kToken, "done" }),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

// Takes one second of the manual clock, then installs the session it was given. That session is
// copied when the renewal starts, so later changes to the test's variable affect the next renewal.
// An empty one signs out.
QCoro::Task<void> renewTo(std::shared_ptr<CloudEditingProvider> provider, std::optional<CloudEditingSession> renewed)
{
    QCoro::Task<void> waiting = cantomelle::clock().sleepFor(Seconds(1));
    co_await waiting;
    provider->setSession(std::move(renewed));
}

TEST_F(NotesProviderTest, ASessionEndingSoonWaitsForTheRenewer)
{
    int renewals = 0;
    std::optional<CloudEditingSession> renewed = session(3600);
    const auto renewer = [&] {
        ++renewals;
        return renewTo(provider, renewed);
    };
    provider->setRenewer(renewer);
    provider->setSession(session(3600));
    EXPECT_EQ(post(), "done");
    EXPECT_EQ(renewals, 0) << "a session with time left is not renewed";

    // Exactly 300 seconds left already counts as ending soon, so this post renews first and goes
    // out afterwards.
    provider->setSession(session(300));
    EXPECT_EQ(post(), "done");
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(provider->session()->expiresAt, renewed->expiresAt);

    provider->setSession(session(10));
    renewed = session(5);
    // The renewal itself takes a second, so a session ending in half a second has run out by the
    // time it is installed.
    renewed->expiresAt = clock.date() + 0.5;
    EXPECT_EQ(post(), "signInAgain") << "still unusable after the renewal";
    renewed.reset();
    provider->setSession(session(10));
    EXPECT_EQ(post(), "signedOut") << "the renewal signed out";
    // The posts are those of the first two sessions; the two failed renewals sent nothing.
    EXPECT_EQ(backend->posts.size(), 2u);
}

TEST_F(NotesProviderTest, TheBodyLimitIsChecked)
{
    provider->setSession(session());
    // 400,000 bytes is the largest body accepted. One more is "tooLong", and an empty body is
    // refused under the same name.
    EXPECT_EQ(post(QByteArray(400'000, 'a')), "done");
    EXPECT_EQ(post(QByteArray(400'001, 'a')), "tooLong");
    EXPECT_EQ(post(QByteArray()), "tooLong");
    EXPECT_EQ(backend->posts.size(), 1u);
}

TEST_F(NotesProviderTest, NoConsentTransportMeansNoConsent)
{
    provider->setSession(session());
    // A missing consent transport is reported differently by each call: a post says the consent is
    // needed, while reading or setting it is "unavailable".
    start(provider->postNotes(QByteArray("{}"), notesTransport(), std::nullopt, cancel));
    EXPECT_EQ(finish(), "needsConsent");
    start(provider->readNotesAIConsent(std::nullopt, cancel));
    EXPECT_EQ(finish(), "unavailable");
    start(provider->setNotesAIConsent(true, std::nullopt, cancel));
    EXPECT_EQ(finish(), "unavailable");
    EXPECT_TRUE(backend->posts.empty());
    backend->consentOn = false;
    EXPECT_EQ(post(), "needsConsent") << "the server says no";
    EXPECT_FALSE(provider->notesConsent());
}

TEST_F(NotesProviderTest, OffWhileOfflineStaysOffAcrossARestartAndANewSignIn)
{
    provider->setSession(session());
    EXPECT_EQ(post(), "done");
    // The turn-off fails on its way to the backend, so from here the provider's memory says off
    // while the fake still says on.
    backend->updateFails = Kind::offline;
    EXPECT_EQ(set(false), "offline");
    EXPECT_FALSE(provider->notesConsent());
    EXPECT_TRUE(backend->consentOn) << "the backend never heard";
    const int readsBefore = backend->reads;
    EXPECT_EQ(post(), "needsConsent");
    EXPECT_EQ(backend->reads, readsBefore) << "not asked";
    EXPECT_EQ(backend->posts.size(), 1u);

    // Declared before the provider built over it and so destroyed after it. The new provider
    // shares nothing with the first but the stored defaults, so the off it knows must come from
    // there.
    const std::unique_ptr<UserDefaults> reopened = defaults.reopened();
    const std::shared_ptr<CloudEditingProvider> restarted = makeProvider(*reopened);
    restarted->setSession(session(3600, account, QUuid::createUuid()));
    EXPECT_EQ(post(QByteArray("{}"), restarted), "needsConsent") << "a new sign-in of the same account";
    backend->updateFails.reset();
    // The failed attempt was recorded too, so it is removed to leave just the update that the read
    // below causes.
    backend->updates.clear();
    // Reading while an off is remembered sends the off again, and the fake accepts it this time.
    // The memory stays even then.
    EXPECT_EQ(read(restarted), "done");
    EXPECT_EQ(backend->updates, std::vector { false }) << "the off is said again";
    EXPECT_FALSE(backend->consentOn);
    EXPECT_TRUE(restarted->notesOffMemory().isOff(account)) << "only turning on ends it";
    EXPECT_EQ(backend->posts.size(), 1u);
}

TEST_F(NotesProviderTest, AnotherAccountIsNotAffectedAndTurningOnEndsTheOff)
{
    provider->setSession(session());
    EXPECT_EQ(set(false), "done");
    const QUuid other = QUuid::createUuid();
    provider->setSession(session(3600, other, QUuid::createUuid()));
    EXPECT_EQ(post(), "needsConsent") << "the backend said off for the account";
    // A refusal by the server is not kept: the next post asks again and goes through once the fake
    // says yes.
    backend->consentOn = true;
    EXPECT_EQ(post(), "done");
    EXPECT_TRUE(provider->notesOffMemory().isOff(account));

    provider->setSession(session(3600, account, QUuid::createUuid()));
    EXPECT_EQ(set(true), "done");
    EXPECT_FALSE(provider->notesOffMemory().isOff(account));
    // This was the one account remembered as off, so turning it on removes the stored key
    // altogether.
    EXPECT_FALSE(defaults->contains(NotesAIOffMemory::defaultsKey));
    EXPECT_EQ(post(), "done");
}

TEST_F(NotesProviderTest, TurningOffIsRememberedBeforeTheBackendIsAsked)
{
    provider->setSession(session());
    backend->delay = 5;
    start(provider->setNotesAIConsent(false, consentTransport(), cancel));
    // The update is still waiting in its 5-second delay, yet the off is already in memory and in
    // the defaults. A crash or lost connection at this point would not lose it.
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(provider->notesOffMemory().isOff(account));
    EXPECT_TRUE(defaults->contains(NotesAIOffMemory::defaultsKey));
    EXPECT_EQ(finish(), "done");
}

TEST_F(NotesProviderTest, AConsentRefusalWithdrawsTheConsent)
{
    provider->setSession(session());
    EXPECT_EQ(post(), "done");
    ASSERT_TRUE(provider->notesConsent());
    // Status 403 alone does not withdraw the consent. Another error name, a body that is not JSON
    // and an empty body all leave it in place, and the reply still goes back to the caller.
    for (const QByteArray& body : { QByteArray(R"({"error":"other"})"), QByteArray("not json"), QByteArray() }) {
        backend->reply = { 403, body };
        EXPECT_EQ(post(), "done");
        EXPECT_TRUE(provider->notesConsent()) << body.toStdString();
    }
    const QUuid generation = provider->notesGeneration();
    // This error name does withdraw it: the call still returns its reply, but the generation
    // changes and the next post has to read the consent again, which raises the reads from 1 to 2.
    backend->reply = { 403, R"({"error":"consent_required"})" };
    start(provider->postNotes(QByteArray("{}"), notesTransport(), consentTransport(), cancel));
    EXPECT_EQ(finish(), "done");
    EXPECT_FALSE(provider->notesConsent());
    EXPECT_NE(provider->notesGeneration(), generation);
    EXPECT_EQ(backend->reads, 1);
    EXPECT_EQ(post(), "done");
    EXPECT_EQ(backend->reads, 2) << "asked again";
}

TEST_F(NotesProviderTest, AChangeDuringAnExchangeThrowsTheReplyAway)
{
    provider->setSession(session());
    // Learns the consent while there is no delay, so the next post is already in its exchange when
    // the session is taken away. With a read before it, one finish would not reach the end.
    EXPECT_EQ(post(), "done");
    backend->delay = 5;
    start(provider->postNotes(QByteArray("{}"), notesTransport(), consentTransport(), cancel));
    provider->setSession(std::nullopt);
    EXPECT_EQ(finish(), "unavailable") << "signed out meanwhile";

    provider->setSession(session());
    backend->delay = 0;
    // Again makes the consent known without a delay, so that the turn-off below meets a post under
    // way.
    EXPECT_EQ(post(), "done");
    backend->delay = 5;
    start(provider->postNotes(QByteArray("{}"), notesTransport(), consentTransport(), cancel));
    std::optional<std::string> turnedOff;
    QCoro::Task<void> turning = outcomeOf(provider->setNotesAIConsent(false, consentTransport(), cancel), turnedOff);
    // Both calls sleep 5 seconds from the same moment, so one finish ends them both: the turn-off
    // succeeds and the post's reply is dropped.
    EXPECT_EQ(finish(), "unavailable") << "turned off meanwhile";
    EXPECT_EQ(turnedOff, "done");

    provider->setSession(session(3600, account, QUuid::createUuid()));
    backend->delay = 5;
    start(provider->setNotesAIConsent(true, consentTransport(), cancel));
    // The account is still remembered as off from the step before. Turning on ends that when the
    // backend's answer arrives under the sign-in that asked, so this newer sign-in keeps the off.
    provider->setSession(session(3600, account, QUuid::createUuid()));
    EXPECT_EQ(finish(), "unavailable") << "a new sign-in meanwhile";
    EXPECT_TRUE(provider->notesOffMemory().isOff(account));
    EXPECT_FALSE(provider->notesConsent());
}

TEST_F(NotesProviderTest, AReadDuringATurnOffIsNotApplied)
{
    provider->setSession(session());
    backend->delay = 5;
    start(provider->readNotesAIConsent(consentTransport(), cancel));
    std::optional<std::string> turnedOff;
    // The turn-off starts while the read is waiting. Whatever the read brings back is then out of
    // date and must not restore the consent.
    QCoro::Task<void> turning = outcomeOf(provider->setNotesAIConsent(false, consentTransport(), cancel), turnedOff);
    EXPECT_EQ(finish(), "unavailable");
    EXPECT_FALSE(provider->notesConsent());
}

TEST_F(NotesProviderTest, CancellationIsNeverAFailure)
{
    provider->setSession(session());
    backend->delay = 5;
    start(provider->postNotes(QByteArray("{}"), notesTransport(), consentTransport(), cancel));
    // The consent is not known yet, so the call is still waiting for its read. The cancel ends
    // that wait, which is why no post was recorded.
    cancel.cancel();
    EXPECT_EQ(finish(), "cancelled");
    EXPECT_TRUE(backend->posts.empty());
}

} // namespace
