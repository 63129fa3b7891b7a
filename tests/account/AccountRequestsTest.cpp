/*
 * Sends consent changes and account deletions through their transports to a loopback server, and
 * checks what is sent and how each reply, cancel or silence ends. outcomeOf turns the end of a
 * call into a word, and the fixture runs the event loop until that word is there. The two
 * transports share their limits for key, session and body size, but treat doubt differently: a
 * consent call ends as unavailable or cancelled, while a deletion that may have reached the server
 * ends as unconfirmed. Calls whose reply is held back go through startHeld first and heldEnd
 * afterwards.
 */
#include "account/AccountDeletionTransport.h"
#include "net/AccountError.h"
#include "account/CleanupConsentTransport.h"
#include "support/EventLoop.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace cantomelle;
using namespace cantomelle::test;
using Mode = LoopbackReply::Mode;

namespace {

// The key and the token are distinctive strings, so that the log search can spot them. Both are
// well formed by the rules tested below: the key has the required prefix, and the token has 29
// characters.
const QString kKey = QStringLiteral("sb_publishable_requests-Key_02");
const QString kToken = QStringLiteral("planted.requests-token_4d8e2a");
const std::string kConsentPath = "/rest/v1/rpc/cantomelle_set_cleanup_consent";
const std::string kDeletionPath = "/functions/v1/delete-account";

// "done", "cancelled" or the AccountError's name.
QCoro::Task<void> outcomeOf(std::function<QCoro::Task<void>()> call, std::optional<std::string>& into)
{
    // The callable is a by-value parameter and so lives in the coroutine's frame for the whole
    // call, while `into` is a reference that must outlive it. Any other exception type would leave
    // `into` empty, and the helpers would then report "unfinished".
    try {
        QCoro::Task<void> running = call();
        co_await running;
        into = "done";
    } catch (const AccountError& error) {
        into = accountErrorName(error.kind());
    } catch (const Cancelled&) {
        into = "cancelled";
    }
}

LoopbackReply typed(LoopbackReply reply, std::string contentType)
{
    reply.contentType = std::move(contentType);
    return reply;
}

// `body` padded with spaces to `size` bytes.
std::string padded(std::string body, std::size_t size)
{
    // The size must not be below the body's length, since resize would cut it off. Spaces after a
    // JSON value keep it valid, so the size alone can make a padded body fail.
    body.resize(size, ' ');
    return body;
}

class AccountRequestsTest : public LoopbackTest {
protected:
    HttpExchange exchange() const { return HttpExchange(HttpTrust { { backend.certificate() } }); }

    CloudEditingSession session(QString token = kToken, double expiresIn = 3600) const
    {
        // The expiry is counted from the fake clock, so an expiresIn of 0 gives a session that
        // ends this very moment.
        return { QUuid::createUuid(), QUuid::createUuid(), std::move(token), clock.date() + expiresIn,
            QStringLiteral("person@example.test") };
    }

    std::string run(std::function<QCoro::Task<void>()> call)
    {
        std::optional<std::string> outcome;
        QCoro::Task<void> running = outcomeOf(std::move(call), outcome);
        // The task writes its result into the local variable above, so this wait must see the end
        // of the call before the function returns.
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or("unfinished");
    }

    std::string consent(CloudEditingSession used, bool cloud, bool dictionary, CancelToken cancel = {})
    {
        // The lambda refers to this function's own parameters, which stay alive because run waits
        // for the outcome.
        return run([&] { return consentTransport.update(used, cloud, dictionary, cancel); });
    }

    std::string deletion(CloudEditingSession used, CancelToken cancel = {})
    {
        return run([&] { return deletionTransport.deleteAccount(used, cancel); });
    }

    // Starts a call whose reply the backend holds, and waits until the request has arrived.
    void startHeld(std::function<QCoro::Task<void>()> call)
    {
        held = outcomeOf(std::move(call), heldOutcome);
        // A failed ASSERT leaves only this helper, and the calling test would go on.
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    }

    // Lets the held reply go and waits until the backend no longer holds it.
    void releaseHeld()
    {
        backend.release();
        EXPECT_TRUE(processEventsUntil([&] { return !backend.holding(); }));
    }

    std::string heldEnd()
    {
        EXPECT_TRUE(processEventsUntil([&] { return heldOutcome.has_value(); }));
        return heldOutcome.value_or("unfinished");
    }

    void expectNoSecretLogged()
    {
        // placesHolding gives back where a secret was found, so comparing with an empty list makes
        // a failing test print the places.
        EXPECT_EQ(placesHolding({ kToken.toUtf8(), kKey.toUtf8(), "person@example.test" }, QString(), log.messages()),
            QStringList());
    }

    // These initialisers read the backend, which belongs to the base class and is therefore built
    // before any member here.
    CleanupConsentTransport consentTransport = CleanupConsentTransport::make(kKey, backend.url(QString()), exchange());
    AccountDeletionTransport deletionTransport
        = AccountDeletionTransport::make(kKey, backend.url(QString()), exchange());
    // Task and outcome are members because the call goes on after startHeld has returned and
    // writes to heldOutcome by reference. A second startHeld in the same test needs heldOutcome
    // reset first, or heldEnd would hand back the old word at once.
    QCoro::Task<void> held;
    std::optional<std::string> heldOutcome;
};

struct KeyCase {
    const char* name;
    QString key;
    bool accepted;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class RequestKey : public ::testing::TestWithParam<KeyCase> { };

TEST_P(RequestKey, BothBuildersJudgeItAlike)
{
    const QUrl base(QStringLiteral("https://backend.example"));
    // Each builder is passed in as a function, and what it returns is thrown away. Only whether it
    // throws matters, and no request is made.
    const auto built = [&](auto make) -> std::string {
        try {
            make(GetParam().key, base, HttpExchange());
            return "built";
        } catch (const AccountError& error) {
            return accountErrorName(error.kind());
        }
    };
    const std::string expected = GetParam().accepted ? "built" : "invalidConfiguration";
    EXPECT_EQ(built(CleanupConsentTransport::make), expected);
    EXPECT_EQ(built(AccountDeletionTransport::make), expected);
}

// The prefix has 15 characters, so 497 letters after it make 512 bytes, which is accepted, and 498
// make 513, which is refused. A line break must be refused because the key travels in an HTTP
// header, where it would end the line.
INSTANTIATE_TEST_SUITE_P(Table, RequestKey,
    ::testing::Values(KeyCase { "good", kKey, true },
        KeyCase { "of_512_bytes", QStringLiteral("sb_publishable_") + QString(512 - 15, u'a'), true },
        KeyCase { "of_513_bytes", QStringLiteral("sb_publishable_") + QString(513 - 15, u'a'), false },
        KeyCase { "empty", QString(), false },
        KeyCase { "without_the_prefix", QStringLiteral("requests-Key_02"), false },
        KeyCase { "with_a_dot", QStringLiteral("sb_publishable_a.b"), false },
        KeyCase { "with_a_space", QStringLiteral("sb_publishable_a b"), false },
        KeyCase { "with_a_line_break", QStringLiteral("sb_publishable_ab\r\n"), false },
        KeyCase { "with_a_non_ascii_letter", QStringLiteral("sb_publishable_\u00e9t\u00e9"), false }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The two calls have separate expected words because they can differ for the same session, as with
// the longest allowed token.
struct SessionCase {
    const char* name;
    QString token;
    double expiresIn;
    // What each call ends in, and whether the backend answers it.
    std::string consent;
    std::string deletion;
    bool answered;
};

// Printing the name also keeps tokens of more than 8000 characters out of the test output.
void PrintTo(const SessionCase& c, std::ostream* out)
{
    *out << c.name;
}

SessionCase refused(const char* name, QString token, double expiresIn = 3600)
{
    // Both calls must refuse such a session themselves, before anything reaches the backend.
    return { name, std::move(token), expiresIn, "invalidSession", "invalidSession", false };
}

SessionCase sent(const char* name, QString token)
{
    return { name, std::move(token), 3600, "done", "done", true };
}

class RequestSession : public AccountRequestsTest, public ::testing::WithParamInterface<SessionCase> { };

TEST_P(RequestSession, OnlyAUsableSessionIsSent)
{
    const SessionCase& c = GetParam();
    // Both routes are set to answer with success, so a refusal cannot come from their replies.
    backend.route("POST", kConsentPath, loopbackReply(204, ""));
    backend.route("POST", kDeletionPath, loopbackReply(200, R"({"deleted":true})"));
    EXPECT_EQ(consent(session(c.token, c.expiresIn), true, true), c.consent);
    EXPECT_EQ(deletion(session(c.token, c.expiresIn)), c.deletion);
    EXPECT_EQ(backend.hits(kConsentPath), c.answered ? 1 : 0);
    EXPECT_EQ(backend.hits(kDeletionPath), c.answered ? 1 : 0);
}

// The pairs of 19 and 20 and of 8192 and 8193 bytes mark the allowed token lengths, with 20 and
// 8192 still inside. The plus and slash tokens differ from the good one in a single character. A
// session with 0 seconds left is refused just like an expired one.
INSTANTIATE_TEST_SUITE_P(Table, RequestSession,
    ::testing::Values(sent("good", kToken), refused("token_of_19_bytes", QString(19, u'a')),
        sent("token_of_20_bytes", QString(20, u'a')),
        // Sent, but the loopback server's own 8 KiB header line refuses it before any route.
        SessionCase { "token_of_8192_bytes", QString(8192, u'a'), 3600, "unavailable", "deletionUnconfirmed", false },
        refused("token_of_8193_bytes", QString(8193, u'a')),
        refused("token_with_a_plus", QStringLiteral("planted+requests-token_4d8e2a")),
        refused("token_with_a_slash", QStringLiteral("planted/requests-token_4d8e2a")),
        refused("expiring_now", kToken, 0), refused("expired", kToken, -1)),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

// Used for both calls: a reply from the backend and the word the call must end in.
struct ReplyCase {
    const char* name;
    LoopbackReply reply;
    std::string outcome;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConsentReply : public AccountRequestsTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(ConsentReply, EndsAsTheTableSays)
{
    // aimedAt points a redirect at the second server. A hit on /landed there would mean that the
    // call had followed it.
    backend.route("POST", kConsentPath, aimedAt(GetParam().reply, other));
    EXPECT_EQ(consent(session(), true, false), GetParam().outcome);
    // Exactly one hit also shows that a failed call is not repeated.
    EXPECT_EQ(backend.hits(kConsentPath), 1);
    EXPECT_EQ(other.hits("/landed"), 0);
    expectNoSecretLogged();
}

// Success is either a 204 or a 200 whose body, apart from surrounding white space, is null and
// typed as JSON. The same null with status 201, as plain text or untyped is not enough. A body of
// 1024 bytes is still read, one of 1025 is not, and the chunked case shows that the limit also
// holds when no length is announced.
INSTANTIATE_TEST_SUITE_P(Table, ConsentReply,
    ::testing::Values(ReplyCase { "no_content", loopbackReply(204, ""), "done" },
        ReplyCase { "null", loopbackReply(200, "null"), "done" },
        ReplyCase { "null_in_spaces_and_a_line_break", loopbackReply(200, "  null \n"), "done" },
        ReplyCase { "null_typed_in_capitals_with_a_charset",
            typed(loopbackReply(200, "null"), "APPLICATION/JSON; charset=UTF-8"), "done" },
        ReplyCase { "null_as_plain_text", typed(loopbackReply(200, "null"), "text/plain"), "unavailable" },
        ReplyCase { "null_untyped", typed(loopbackReply(200, "null"), ""), "unavailable" },
        ReplyCase { "empty_object", loopbackReply(200, "{}"), "unavailable" },
        ReplyCase { "true", loopbackReply(200, "true"), "unavailable" },
        ReplyCase { "created", loopbackReply(201, "null"), "unavailable" },
        ReplyCase { "unauthorised", loopbackReply(401, "null"), "unavailable" },
        ReplyCase { "server_error", loopbackReply(500, "null"), "unavailable" },
        ReplyCase { "body_of_1024_bytes", loopbackReply(200, padded("null", 1024)), "done" },
        ReplyCase { "body_of_1025_bytes", loopbackReply(200, padded("null", 1025)), "unavailable" },
        ReplyCase {
            "body_of_1025_bytes_unannounced", loopbackReply(200, padded("null", 1025), Mode::chunked), "unavailable" },
        ReplyCase { "redirect_is_refused", redirectElsewhere(), "unavailable" }),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

class DeletionReply : public AccountRequestsTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(DeletionReply, EndsAsTheTableSays)
{
    backend.route("POST", kDeletionPath, aimedAt(GetParam().reply, other));
    // Unlike consent, no reply here ends as plain unavailable: whatever is unclear must be
    // unconfirmed, because the account may already be gone.
    EXPECT_EQ(deletion(session()), GetParam().outcome);
    EXPECT_EQ(backend.hits(kDeletionPath), 1);
    EXPECT_EQ(other.hits("/landed"), 0);
    expectNoSecretLogged();
}

// Success needs status 200, a JSON type and the boolean true; the string "true", or the right body
// with 202 or 500, leaves the deletion unconfirmed. Only a 503 typed as JSON with the exact word
// deletion_unavailable counts as a clear no. The same word in other letter case or as plain text
// does not.
INSTANTIATE_TEST_SUITE_P(Table, DeletionReply,
    ::testing::Values(ReplyCase { "deleted", loopbackReply(200, R"({"deleted":true})"), "done" },
        ReplyCase { "deleted_typed_in_capitals",
            typed(loopbackReply(200, R"({"deleted":true})"), "Application/JSON; charset=utf-8"), "done" },
        ReplyCase { "not_deleted", loopbackReply(200, R"({"deleted":false})"), "deletionUnconfirmed" },
        ReplyCase { "empty_object", loopbackReply(200, "{}"), "deletionUnconfirmed" },
        ReplyCase { "deleted_as_a_string", loopbackReply(200, R"({"deleted":"true"})"), "deletionUnconfirmed" },
        ReplyCase { "not_json", loopbackReply(200, "deleted"), "deletionUnconfirmed" },
        ReplyCase { "deleted_as_plain_text", typed(loopbackReply(200, R"({"deleted":true})"), "text/plain"),
            "deletionUnconfirmed" },
        ReplyCase { "deleted_untyped", typed(loopbackReply(200, R"({"deleted":true})"), ""), "deletionUnconfirmed" },
        ReplyCase { "switched_off", loopbackReply(503, R"({"error":"deletion_unavailable"})"), "deletionUnavailable" },
        ReplyCase { "switched_off_in_other_letters", loopbackReply(503, R"({"error":"Deletion_Unavailable"})"),
            "deletionUnconfirmed" },
        ReplyCase { "switched_off_as_plain_text",
            typed(loopbackReply(503, R"({"error":"deletion_unavailable"})"), "text/plain"), "deletionUnconfirmed" },
        ReplyCase { "unavailable_without_a_word", loopbackReply(503, "{}"), "deletionUnconfirmed" },
        ReplyCase { "deleted_with_another_status", loopbackReply(202, R"({"deleted":true})"), "deletionUnconfirmed" },
        ReplyCase { "server_error", loopbackReply(500, R"({"deleted":true})"), "deletionUnconfirmed" },
        ReplyCase { "body_of_1024_bytes", loopbackReply(200, padded(R"({"deleted":true})", 1024)), "done" },
        ReplyCase {
            "body_of_1025_bytes", loopbackReply(200, padded(R"({"deleted":true})", 1025)), "deletionUnconfirmed" },
        ReplyCase { "body_of_1025_bytes_unannounced",
            loopbackReply(200, padded(R"({"deleted":true})", 1025), Mode::chunked), "deletionUnconfirmed" },
        ReplyCase { "redirect_is_refused", redirectElsewhere(), "deletionUnconfirmed" }),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(AccountRequestsTest, TheRequestsCarryTheKeyTheTokenAndTheirBodies)
{
    backend.route("POST", kConsentPath, loopbackReply(204, ""));
    backend.route("POST", kDeletionPath, loopbackReply(200, R"({"deleted":true})"));
    EXPECT_EQ(consent(session(), true, true), "done");
    EXPECT_EQ(consent(session(), true, false), "done");
    EXPECT_EQ(consent(session(), false, false), "done") << "a withdrawal is sent";
    // This call is refused before sending, so the five calls make four requests and the deletion
    // is found at index 3.
    EXPECT_EQ(consent(session(), false, true), "invalidSession") << "the dictionary goes only with cloud cleanup";
    EXPECT_EQ(deletion(session()), "done");

    const std::vector<LoopbackRequest> sent = backend.requests();
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].body, R"({"p_cloud":true,"p_dictionary":true})");
    EXPECT_EQ(sent[1].body, R"({"p_cloud":true,"p_dictionary":false})");
    EXPECT_EQ(sent[2].body, R"({"p_cloud":false,"p_dictionary":false})");
    EXPECT_EQ(sent[3].path, kDeletionPath);
    EXPECT_EQ(sent[3].body, R"({"confirmation":"delete_my_account"})");
    // Two braces, 14 characters for the quoted name, a colon and 19 for the quoted value make 36.
    EXPECT_EQ(sent[3].body.size(), 36u);
    for (const LoopbackRequest& request : sent) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headers.find("apikey")->second, kKey.toStdString());
        EXPECT_EQ(request.headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
        EXPECT_EQ(request.headers.find("Content-Type")->second, "application/json");
        EXPECT_EQ(request.headers.find("Accept")->second, "application/json");
        // The key and the bearer token identify the caller, and no cookie may travel with them.
        EXPECT_EQ(request.headers.count("Cookie"), 0u);
    }
    expectNoSecretLogged();
}

TEST_F(AccountRequestsTest, ACancellationBeforeSendingSendsNothing)
{
    backend.route("POST", kConsentPath, loopbackReply(204, ""));
    backend.route("POST", kDeletionPath, loopbackReply(200, R"({"deleted":true})"));
    const CancelToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(consent(session(), true, false, cancelled), "cancelled");
    // Nothing has been sent yet, so the deletion can end as cancelled without any doubt about the
    // account.
    EXPECT_EQ(deletion(session(), cancelled), "cancelled");
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(AccountRequestsTest, AConsentCancelledWhileItsReplyIsReadIsCancelled)
{
    // The body of 600 bytes is within the limit and would end as "done" if it arrived whole. The
    // backend stops partway through it, so the cancel falls into the reading.
    backend.route("POST", kConsentPath, loopbackReply(200, padded("null", 600), Mode::heldMidBody));
    const CancelToken cancel;
    startHeld([&] { return consentTransport.update(session(), true, false, cancel); });
    cancel.cancel();
    EXPECT_EQ(heldEnd(), "cancelled");
}

TEST_F(AccountRequestsTest, ADeletionCancelledOnceSentIsUnconfirmed)
{
    // In both modes the request has arrived before the cancel, once with no reply begun and once
    // with half a reply. Neither tells whether the account was deleted.
    for (const Mode mode : { Mode::heldBeforeHead, Mode::heldMidBody }) {
        backend.route("POST", kDeletionPath, loopbackReply(200, padded(R"({"deleted":true})", 600), mode));
        const CancelToken cancel;
        // The second round would otherwise see the first round's outcome.
        heldOutcome.reset();
        startHeld([&] { return deletionTransport.deleteAccount(session(), cancel); });
        cancel.cancel();
        EXPECT_EQ(heldEnd(), "deletionUnconfirmed");
        // The backend must have let go before the next round, or startHeld would take the old hold
        // for the new request's arrival.
        releaseHeld();
    }
}

TEST_F(AccountRequestsTest, TenSecondsOfSilenceEndEitherCall)
{
    backend.route("POST", kConsentPath, loopbackReply(204, "", Mode::heldBeforeHead));
    startHeld([&] { return consentTransport.update(session(), true, false, {}); });
    // One millisecond short of the limit the call must still be running. The next step brings the
    // silence to exactly ten seconds and ends it.
    clock.advance(Seconds(9.999));
    EXPECT_FALSE(heldOutcome);
    clock.advance(Seconds(0.001));
    EXPECT_EQ(heldEnd(), "unavailable");
    // The same backend serves the deletion below, so it has to be free of the consent reply first.
    releaseHeld();

    backend.route("POST", kDeletionPath, loopbackReply(200, R"({"deleted":true})", Mode::heldBeforeHead));
    heldOutcome.reset();
    startHeld([&] { return deletionTransport.deleteAccount(session(), {}); });
    // The limit is the same for a deletion, but since the request has arrived, the silence ends as
    // unconfirmed and not as unavailable.
    clock.advance(Seconds(10.0));
    EXPECT_EQ(heldEnd(), "deletionUnconfirmed");
}

} // namespace
