/*
 * Runs scripted loopback replies through a bounded CloudTransport and compares the outcome of the
 * call, the request the server saw and the places where the token or transcript may have been
 * left. A row gives the reply, the expected outcome, the trust, the cleanup or gate settings and
 * the step to take while the call is in flight. The reply is routed first, then the call starts,
 * then the step runs, and the outcome comes in through the event loop. Time-outs are reached by
 * advancing the fixture's clock, once the server is known to hold the reply.
 */
#include "CloudReplies.h"

#include "support/net/LoopbackTest.h"

#include "livecleanup/cloud/CloudTransport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = CloudEditingError::Kind;
using HttpKind = HttpFailure::Kind;
using Mode = LoopbackReply::Mode;
using Outcome = CloudOutcome<QByteArray>;

namespace {

const QByteArray kBody = R"({"version":1,"transcript":"planted transcript 3c9a"})";

// The step and the reply's mode must fit together: idleOut, wholeOut and cancelMidBody wait for
// `holding()`, so a row using them needs a mode that holds the reply back.
enum class Step {
    answer,
    idleOut, // nothing arrives: the idle time-out ends it
    wholeOut, // the head comes late, then half the body: the whole time-out ends it
    cancelMidBody,
    anotherUrl, // the request is built for another URL than the endpoint
};

struct BoundedCase {
    const char* name;
    LoopbackReply reply;
    Outcome outcome;
    Step step = Step::answer;
    bool trusted = true;
    bool gate = false;
};

void PrintTo(const BoundedCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string describeBytes(const Outcome& outcome)
{
    // A body is described by its size alone, so a mismatch at the limit does not print the whole
    // body. Two bodies of one size look equal here, which is why the test compares the content as
    // well.
    return describeOutcome(outcome, [](const QByteArray& body) { return "body of " + std::to_string(body.size()); });
}

std::string bytes(std::size_t count)
{
    return std::string(count, 'a');
}

LoopbackReply declaring(std::size_t declared, std::string body)
{
    // The head can promise more than is sent: `declaring(kLimit + 1, bytes(100))` announces one
    // byte over the limit and carries 100.
    LoopbackReply r = loopbackReply(200, std::move(body), Mode::closedMidBody);
    r.declaredLength = declared;
    return r;
}

LoopbackReply moded(std::string body, Mode mode)
{
    return loopbackReply(200, std::move(body), mode);
}

class BoundedJson : public LoopbackTest, public ::testing::WithParamInterface<BoundedCase> {
protected:
    // Moves the clock to just before `limit`, where the call must still run, then past it.
    void expireAt(double limit, const std::optional<Outcome>& outcome)
    {
        // `limit` counts from the clock's present time, not from the start of the call, so a
        // caller that has already moved the clock passes what remains.
        clock.advance(Seconds(limit - 0.001));
        EXPECT_FALSE(outcome) << "ended before its time-out";
        clock.advance(Seconds(0.001));
    }
};

TEST_P(BoundedJson, EndsAsTheTableSays)
{
    const BoundedCase& c = GetParam();
    const std::string& path = c.gate ? kGatePath : kCleanupPath;
    backend.route("POST", path, aimedAt(c.reply, other));
    const std::optional<QUrl> base = backend.url(QString());
    const CloudExchangeSettings settings = c.gate ? CloudExchangeSettings::gate(base) : CloudExchangeSettings::cleanup(base);
    // Without the backend's certificate the TLS handshake must fail, so the row with `trusted`
    // false expects `HttpKind::tls` and no request at the server.
    const CloudTransport transport = CloudTransport::bounded(
        HttpExchange(c.trusted ? HttpTrust { { backend.certificate() } } : HttpTrust {}), settings);
    // The other URL is on the same running backend, so an unreachable server cannot explain the
    // outcome: the call must end as invalidInput with nothing sent.
    const QUrl url = c.step == Step::anotherUrl ? backend.url(QStringLiteral("/functions/v1/other")) : transport.endpoint;
    HttpRequest request = cloudFunctionRequest(url, kCloudToken, kBody);
    CancelToken cancel;
    // The test keeps its own handle, because the request is moved into `send` and cancelMidBody
    // has to cancel afterwards.
    request.cancel = cancel;

    // Taken before the call starts, with no clock move in between, so that `start + wholeTimeout`
    // is the exact moment at which the whole time-out falls due.
    const Seconds start = clock.now();
    std::optional<Outcome> outcome;
    QCoro::Task<QByteArray> sending = transport.send(std::move(request));
    QCoro::Task<void> waiting = outcomeInto(std::move(sending), outcome);
    switch (c.step) {
    case Step::answer:
    case Step::anotherUrl:
        break;
    case Step::idleOut:
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        expireAt(settings.idleTimeout.count(), outcome);
        break;
    case Step::wholeOut: {
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        // One second short of the idle time-out, so the late head still comes in time. The idle
        // wait then restarts and would end at twice the idle time-out less one second, counted
        // from the start. The whole time-out must fall before that: with an idle time-out of 10 it
        // would have to be below 19, or the wait for `earliestWake` below would not be met.
        clock.advance(settings.idleTimeout - Seconds(1.0));
        backend.release();
        // Once the head came, the idle wait counts from it and the whole limit is the first wake.
        const Seconds whole = start + settings.wholeTimeout;
        ASSERT_TRUE(processEventsUntil([&] { return clock.earliestWake() == whole; }));
        expireAt((whole - clock.now()).count(), outcome);
        break;
    }
    case Step::cancelMidBody:
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        // The server is not released and the clock stands still, so the cancel is what ends the
        // call.
        cancel.cancel();
        break;
    }
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(describeBytes(*outcome), describeBytes(c.outcome));
    if (const QByteArray* body = std::get_if<QByteArray>(&*outcome)) {
        EXPECT_EQ(body->toStdString(), c.reply.body);
    }

    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    const std::vector<LoopbackRequest> seen = backend.requests();
    // In both cases the call has to end before any HTTP request leaves: one is refused for its
    // URL, the other fails in the handshake.
    if (c.step == Step::anotherUrl || !c.trusted) {
        EXPECT_EQ(seen.size(), 0u);
    } else {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, path);
        EXPECT_EQ(seen[0].body, kBody.toStdString());
        EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/json");
        EXPECT_EQ(seen[0].headers.find("Accept")->second, "application/json");
        EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Bearer " + kCloudToken.toStdString());
        EXPECT_EQ(seen[0].headers.count("apikey"), 0u);
    }
    // An empty list means that neither planted text turned up under the home directory or in the
    // log.
    EXPECT_EQ(placesHolding({ kCloudToken.toUtf8(), QByteArray("planted transcript") }, home.path(), log.messages()),
        QStringList());
}

// Taken from the settings rather than written as numbers, so the rows at the limit and one byte
// above it follow a change of either limit.
constexpr auto kLimit = std::size_t(CloudExchangeSettings::cleanupReplyLimit);
constexpr auto kGateLimit = std::size_t(CloudExchangeSettings::gateReplyLimit);

// Status 500, a redirect and a MIME type other than application/json all end as invalidResponse,
// while capitals and a charset are accepted. The limit is inclusive, with or without a declared
// length. The fields are positional, so a gate row must also spell out its step and trust. Row
// names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Table, BoundedJson,
    ::testing::Values(BoundedCase { "json", jsonReply(R"({"version":1})"), QByteArray(R"({"version":1})") },
        BoundedCase { "mime_in_capitals", jsonReply("{}", "APPLICATION/JSON"), QByteArray("{}") },
        BoundedCase { "mime_with_a_charset", jsonReply("{}", "Application/Json; charset=utf-8"), QByteArray("{}") },
        BoundedCase { "text_json", jsonReply("{}", "text/json"), Kind::invalidResponse },
        BoundedCase { "problem_json", jsonReply("{}", "application/problem+json"), Kind::invalidResponse },
        BoundedCase { "no_mime", jsonReply("{}", ""), Kind::invalidResponse },
        BoundedCase { "exact_limit_with_length", jsonReply(bytes(kLimit)), QByteArray(bytes(kLimit).c_str()) },
        BoundedCase { "limit_plus_one_with_length", jsonReply(bytes(kLimit + 1)), Kind::invalidResponse },
        BoundedCase { "exact_limit_without_length", moded(bytes(kLimit), Mode::chunked),
            QByteArray(bytes(kLimit).c_str()) },
        BoundedCase { "limit_plus_one_without_length", moded(bytes(kLimit + 1), Mode::chunked), Kind::invalidResponse },
        BoundedCase { "declared_over_limit_with_a_short_body", declaring(kLimit + 1, bytes(100)), Kind::invalidResponse },
        BoundedCase { "gate_exact_limit", jsonReply(bytes(kGateLimit)), QByteArray(bytes(kGateLimit).c_str()),
            Step::answer, true, true },
        BoundedCase { "gate_limit_plus_one", moded(bytes(kGateLimit + 1), Mode::chunked), Kind::invalidResponse,
            Step::answer, true, true },
        BoundedCase { "redirect_is_not_followed", redirectElsewhere(), Kind::invalidResponse },
        BoundedCase { "server_error", loopbackReply(500, R"({"version":1})"), Kind::invalidResponse },
        BoundedCase { "empty_body", jsonReply(""), QByteArray() },
        BoundedCase { "another_url_sends_nothing", jsonReply("{}"), Kind::invalidInput, Step::anotherUrl },
        BoundedCase { "reset_mid_body", moded(bytes(1000), Mode::closedMidBody), HttpKind::badReply },
        BoundedCase { "held_before_the_head", moded("{}", Mode::heldBeforeHead), HttpKind::timedOut, Step::idleOut },
        BoundedCase { "held_past_the_whole_limit", moded(bytes(1000), Mode::heldTwice), HttpKind::timedOut,
            Step::wholeOut },
        BoundedCase { "cancelled_mid_body", moded(bytes(1000), Mode::heldMidBody), CancelledOutcome {},
            Step::cancelMidBody },
        BoundedCase { "untrusted_certificate", jsonReply("{}"), HttpKind::tls, Step::answer, false }),
    [](const ::testing::TestParamInfo<BoundedCase>& info) { return std::string(info.param.name); });

} // namespace
