/*
 * Sends requests through HttpExchange to loopback servers and checks that the call ends as a reply
 * or as the expected kind of failure. A row scripts the reply and picks the scheme, limit, trust
 * and step; the fixture supplies the servers, the clock and the cancel token. The test routes the
 * reply, starts the call, runs the step and then waits for the result. Last it looks for followed
 * redirects and for traces of the token, key and query value.
 */
#include "net/HttpExchange.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/SecretScan.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = HttpFailure::Kind;
using Mode = LoopbackReply::Mode;

namespace {

// Three distinct texts that go out in the headers and the URL. The scan at the end of the test
// searches for them, so they must stay unlike anything else that may be logged or stored.
const QByteArray kToken = "planted-access-token-7c1e0b9d";
const QByteArray kKey = "sb_publishable_planted_key_5f2a";
const QByteArray kQuery = "planted-query-value-91d3";
const std::string kPath = "/functions/v1/exchange";
// The limit is inclusive: a body of 24,576 bytes passes and one of 24,577 ends as tooLarge.
constexpr qint64 kLimit = 24'576;

// The steps that wait for `holding()`, which are idleOut, idleRearmed, wholeOut and cancelMidBody,
// need a reply mode that holds something back, or the wait is not met.
enum class Step {
    answer, // the reply comes
    idleOut, // nothing arrives: the idle time-out ends it
    idleRearmed, // the head comes late: the idle time-out counts from it
    wholeOut, // half the body, then nothing: the whole time-out ends it
    cancelMidBody,
    cancelFirst, // the token is cancelled before the call
    closedPort,
};

struct ExchangeCase {
    const char* name;
    LoopbackReply reply;
    // Empty means that the call must pass as a reply. A status of 401 or 500 is such a reply and
    // not a failure.
    std::optional<Kind> failure = std::nullopt;
    // What the reply holds when it passes: the scripted body unless given.
    std::optional<std::string> body = std::nullopt;
    // What the exchange must report, not what the server sends: the row that sends
    // `Application/Json; charset=utf-8` still expects the plain lower-case type.
    const char* mimeType = "application/json";
    LoopbackBackend::Scheme scheme = LoopbackBackend::Scheme::https;
    qint64 limit = kLimit;
    Step step = Step::answer;
    bool trusted = true;
    // The server may compress: the limit then counts the decompressed body.
    bool compressed = false;
    bool wrongReplyUrl = false;
    QByteArray method = "POST";
};

void PrintTo(const ExchangeCase& c, std::ostream* out)
{
    *out << c.name;
}

LoopbackReply reply(std::string body, Mode mode = Mode::whole, std::string type = "application/json", int status = 200)
{
    LoopbackReply r;
    r.body = std::move(body);
    r.mode = mode;
    r.contentType = std::move(type);
    r.status = status;
    return r;
}

LoopbackReply declaring(std::size_t declared, std::string body)
{
    // The declared length can exceed the body in two ways that matter: 2,000 declared with 1,000
    // sent ends as badReply, while a length above the limit ends as tooLarge however short the
    // body is.
    LoopbackReply r = reply(std::move(body), Mode::closedMidBody);
    r.declaredLength = declared;
    return r;
}

LoopbackReply redirect(int status)
{
    LoopbackReply r = reply("", Mode::whole, "", status);
    // A placeholder, since the table is built before the fixture's servers exist and their address
    // is not known yet. The test puts the real URL in before it routes the reply.
    r.headers.push_back({ "Location", "@other@" });
    return r;
}

std::string bytes(std::size_t count)
{
    return std::string(count, 'a');
}

class Exchange : public ManualClockTest, public ::testing::WithParamInterface<ExchangeCase> {
protected:
    void SetUp() override
    {
        // The base class is set up first. One missing server is enough to skip the test, and the
        // message joins what the three report.
        ManualClockTest::SetUp();
        if (!backend.missing().empty() || !plain.missing().empty() || !other.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING(
                "no loopback backend: " + backend.missing() + plain.missing() + other.missing());
    }

    void TearDown() override
    {
        // The idleOut and wholeOut rows end with the reply still held, and so may a test that
        // stops at a failed assertion. The hold is therefore lifted before the base class is torn
        // down. `other` has no route and so nothing to release.
        backend.release();
        plain.release();
        ManualClockTest::TearDown();
    }

    LoopbackBackend& serverOf(const ExchangeCase& c)
    {
        return c.scheme == LoopbackBackend::Scheme::https ? backend : plain;
    }

    HttpRequest request(const ExchangeCase& c, const QUrl& url) const
    {
        HttpRequest r;
        r.method = c.method;
        r.url = url;
        r.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
            { "Authorization", "Bearer " + kToken }, { "apikey", kKey } };
        // Qt asks for compression and unpacks the body by itself unless the request sets this
        // header. Asking for identity makes the limit rows count the bytes as they are sent.
        if (!c.compressed)
            r.headers.push_back({ "Accept-Encoding", "identity" });
        r.body = c.method == "GET" ? QByteArray() : QByteArray(R"({"p_enabled":true})");
        r.replyLimit = c.limit;
        // The time-out that is not under test is set to 100 seconds so that it cannot fire first.
        // In idleRearmed the call ends at 2 + 3 = 5 seconds, which is just where the usual whole
        // time-out of 5 would fall, so that row needs the long one too.
        r.idleTimeout = Seconds(c.step == Step::wholeOut ? 100.0 : 3.0);
        r.wholeTimeout = Seconds(c.step == Step::idleOut || c.step == Step::idleRearmed ? 100.0 : 5.0);
        // The request still goes to the routed path and gets its normal reply, so the failure can
        // come only from comparing the reply's URL with the expected one.
        if (c.wrongReplyUrl)
            r.expectedReplyUrl = url.resolved(QUrl(QStringLiteral("/functions/v1/other")));
        r.cancel = cancel;
        return r;
    }

    // Moves the clock to just before `limit`, where the call must still run, then past it.
    void expireAt(double limit, const std::optional<HttpResult>& result)
    {
        // `limit` is counted from the clock's present time. After the 2 seconds that idleRearmed
        // has already spent, passing 3.0 brings the clock to 5.
        clock.advance(Seconds(limit - 0.001));
        EXPECT_FALSE(result) << "ended before its time-out";
        clock.advance(Seconds(0.001));
    }

    // Declared ahead of the servers, so the home directory and the log capture are in place before
    // these start and are destroyed after them.
    ScannedHome home;
    CapturedLog log;
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    LoopbackBackend plain { LoopbackBackend::Scheme::http };
    // The target of the scripted redirects. It speaks plain http, so a followed redirect would
    // need no certificate to show up as a hit.
    LoopbackBackend other { LoopbackBackend::Scheme::http };
    CancelToken cancel;
};

TEST_P(Exchange, EndsAsItShould)
{
    const ExchangeCase& c = GetParam();
    LoopbackBackend& server = serverOf(c);
    // A copy, because the parameter is const and its placeholder has to be replaced.
    LoopbackReply scripted = c.reply;
    for (auto& [name, value] : scripted.headers) {
        if (value == "@other@")
            value = other.url(QStringLiteral("/landed")).toString().toStdString();
    }
    server.route(c.method.toStdString(), kPath, scripted);
    QUrl url = server.url(QString::fromStdString(kPath) + QStringLiteral("?token=") + QString::fromLatin1(kQuery));
    if (c.step == Step::closedPort) {
        // Listening for a moment yields a port that was free, and closing it again leaves nobody
        // there to accept. The port must be read before the close, as a QTcpServer that is not
        // listening reports 0.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        url.setPort(closed.serverPort());
        closed.close();
    }
    if (c.step == Step::cancelFirst)
        cancel.cancel();

    const HttpExchange exchange(c.trusted ? HttpTrust { { backend.certificate() } } : HttpTrust {});
    // Declared before the tasks that fill it, so it is destroyed after them.
    std::optional<HttpResult> result;
    QCoro::Task<HttpResult> sending = exchange.send(request(c, url));
    QCoro::Task<void> waiting = awaitInto(std::move(sending), result);
    switch (c.step) {
    case Step::answer:
    case Step::cancelFirst:
    case Step::closedPort:
        break;
    case Step::idleOut:
        // Once the server holds the reply, the request is known to have arrived; moving the clock
        // earlier could end the call while it is still connecting.
        ASSERT_TRUE(processEventsUntil([&] { return server.holding(); }));
        expireAt(3.0, result);
        break;
    case Step::wholeOut:
        ASSERT_TRUE(processEventsUntil([&] { return server.holding(); }));
        expireAt(5.0, result);
        break;
    case Step::idleRearmed: {
        ASSERT_TRUE(processEventsUntil([&] { return server.holding(); }));
        // Two of the 3 idle seconds pass before the head is let out, so the new idle wait must end
        // at 2 + 3 = 5. Waiting for exactly that wake shows that the head was taken in and the
        // wait restarted. Without it the clock could pass the old end at 3 and time the call out
        // too soon.
        clock.advance(Seconds(2.0));
        const Seconds rearmed = clock.now() + Seconds(3.0);
        server.release();
        ASSERT_TRUE(processEventsUntil([&] { return clock.earliestWake() == rearmed; }));
        expireAt(3.0, result);
        break;
    }
    case Step::cancelMidBody:
        ASSERT_TRUE(processEventsUntil([&] { return server.holding(); }));
        // Cancelled first and released after, so the server writes the rest of the body to a
        // connection that is already being dropped.
        cancel.cancel();
        server.release();
        // The connection is gone: the rest of the body finds no reader.
        EXPECT_TRUE(processEventsUntil([&] { return server.clientLeft(); }));
        break;
    }
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));

    // Gathers the texts that are searched at the end. A failure's own text is added below, since
    // an error could carry the URL with its query.
    QStringList texts = log.messages();
    if (c.failure) {
        ASSERT_FALSE(result->ok()) << "status " << (*result)->status;
        // Names are compared instead of enum values so that a mismatch is readable, and the
        // std::string makes it a comparison of text.
        EXPECT_EQ(httpFailureName(result->error().kind), std::string(httpFailureName(*c.failure)))
            << result->error().text().toStdString();
        texts.append(result->error().text());
    } else {
        ASSERT_TRUE(result->ok()) << result->error().text().toStdString();
        // The first star opens the optional and the second the result, which holds a reply only
        // after the `ok()` check above.
        const HttpReply& got = **result;
        EXPECT_EQ(got.status, c.reply.status);
        EXPECT_EQ(got.url, url);
        EXPECT_EQ(got.mimeType.toStdString(), c.mimeType);
        EXPECT_EQ(got.body.toStdString(), c.body.value_or(c.reply.body));
        const std::vector<LoopbackRequest> seen = server.requests();
        // Exactly one request, so a silent second attempt fails the test. It is an assertion
        // because the lines below index the first element.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method.toStdString());
        EXPECT_EQ(seen[0].query, "token=" + kQuery.toStdString());
        EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
        EXPECT_EQ(seen[0].headers.find("apikey")->second, kKey.toStdString());
        EXPECT_EQ(seen[0].headers.count("Cookie"), 0u);
    }
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    // A call cancelled before it starts, or aimed at the closed port, must leave the routed path
    // without a hit.
    if (c.step == Step::cancelFirst || c.step == Step::closedPort) {
        EXPECT_EQ(server.hits(kPath), 0);
    }
    EXPECT_EQ(placesHolding({ kToken, kKey, kQuery }, home.path(), texts), QStringList());
}

// The body is not judged: cut-off JSON, wrong types and invalid UTF-8 all pass as replies. In
// `compressed_over_limit` the 98,304 equal letters would shrink far below the limit when
// compressed, so tooLarge has to come from the unpacked size. The cancelled 32 MiB body gets a
// limit of 64 MiB so that it cannot end as tooLarge instead. Designated initialisers must keep the
// order in which the fields are declared.
INSTANTIATE_TEST_SUITE_P(Table, Exchange,
    ::testing::Values(ExchangeCase { .name = "good_https", .reply = reply(R"({"text":"hello"})") },
        ExchangeCase {
            .name = "good_http", .reply = reply(R"({"text":"hello"})"), .scheme = LoopbackBackend::Scheme::http },
        ExchangeCase { .name = "good_get", .reply = reply(R"({"ok":true})"), .method = "GET" },
        ExchangeCase { .name = "mime_in_capitals", .reply = reply("{}", Mode::whole, "APPLICATION/JSON") },
        ExchangeCase {
            .name = "mime_with_a_charset", .reply = reply("{}", Mode::whole, "Application/Json; charset=utf-8") },
        ExchangeCase { .name = "another_mime",
            .reply = reply("{}", Mode::whole, "application/problem+json"),
            .mimeType = "application/problem+json" },
        ExchangeCase { .name = "no_mime", .reply = reply("{}", Mode::whole, ""), .mimeType = "" },
        ExchangeCase { .name = "empty_body", .reply = reply("") },
        ExchangeCase { .name = "server_error_is_a_reply",
            .reply = reply(R"({"error":"x"})", Mode::whole, "application/json", 500) },
        ExchangeCase { .name = "unauthorised_is_a_reply",
            .reply = reply(R"({"error":"x"})", Mode::whole, "application/json", 401) },
        ExchangeCase { .name = "truncated_json", .reply = reply(R"({"text":"hel)") },
        ExchangeCase { .name = "wrong_json_types", .reply = reply(R"({"text":42})") },
        ExchangeCase { .name = "not_utf8", .reply = reply("{\"text\":\"\xff\xfe\"}") },
        ExchangeCase { .name = "trickled_body", .reply = reply(bytes(300), Mode::trickled) },
        ExchangeCase { .name = "exact_limit_with_length", .reply = reply(bytes(kLimit)) },
        ExchangeCase {
            .name = "limit_plus_one_with_length", .reply = reply(bytes(kLimit + 1)), .failure = Kind::tooLarge },
        ExchangeCase { .name = "exact_limit_without_length", .reply = reply(bytes(kLimit), Mode::chunked) },
        ExchangeCase { .name = "limit_plus_one_without_length",
            .reply = reply(bytes(kLimit + 1), Mode::chunked),
            .failure = Kind::tooLarge },
        ExchangeCase { .name = "declared_over_limit_with_a_short_body",
            .reply = declaring(kLimit + 1, bytes(100)),
            .failure = Kind::tooLarge },
        ExchangeCase {
            .name = "declared_longer_than_the_body", .reply = declaring(2000, bytes(1000)), .failure = Kind::badReply },
        ExchangeCase {
            .name = "closed_mid_body", .reply = reply(bytes(1000), Mode::closedMidBody), .failure = Kind::badReply },
        ExchangeCase { .name = "endless_body", .reply = reply("", Mode::endless), .failure = Kind::tooLarge },
        ExchangeCase { .name = "compressed_within_limit", .reply = reply(bytes(kLimit)), .compressed = true },
        ExchangeCase { .name = "compressed_over_limit",
            .reply = reply(bytes(4 * kLimit)),
            .failure = Kind::tooLarge,
            .compressed = true },
        ExchangeCase { .name = "redirect_of_a_post", .reply = redirect(302), .failure = Kind::redirected },
        ExchangeCase {
            .name = "redirect_of_a_get", .reply = redirect(307), .failure = Kind::redirected, .method = "GET" },
        ExchangeCase { .name = "permanent_redirect", .reply = redirect(308), .failure = Kind::redirected },
        ExchangeCase { .name = "reply_from_another_url",
            .reply = reply("{}"),
            .failure = Kind::wrongReplyUrl,
            .wrongReplyUrl = true },
        ExchangeCase { .name = "untrusted_certificate", .reply = reply("{}"), .failure = Kind::tls, .trusted = false },
        ExchangeCase { .name = "connection_refused",
            .reply = reply("{}"),
            .failure = Kind::refused,
            .scheme = LoopbackBackend::Scheme::http,
            .step = Step::closedPort },
        ExchangeCase { .name = "slow_first_byte",
            .reply = reply("{}", Mode::heldBeforeHead),
            .failure = Kind::timedOut,
            .step = Step::idleOut },
        ExchangeCase { .name = "late_head_then_stalled_body",
            .reply = reply(bytes(1000), Mode::heldTwice),
            .failure = Kind::timedOut,
            .step = Step::idleRearmed },
        ExchangeCase { .name = "stalled_body",
            .reply = reply(bytes(1000), Mode::heldMidBody),
            .failure = Kind::timedOut,
            .step = Step::wholeOut },
        // More than the socket buffers hold, so the server learns that the client left.
        ExchangeCase { .name = "cancelled_mid_body",
            .reply = reply(bytes(32 << 20), Mode::heldMidBody),
            .failure = Kind::cancelled,
            .limit = 64 << 20,
            .step = Step::cancelMidBody },
        ExchangeCase { .name = "cancelled_before_sending",
            .reply = reply("{}"),
            .failure = Kind::cancelled,
            .step = Step::cancelFirst }),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

} // namespace
