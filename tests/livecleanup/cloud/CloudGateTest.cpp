/*
 * Checks what the provider's gate question answers and what it sends, against a loopback backend
 * and a clock that the tests move by hand. The table runs one ask per row and compares the answer,
 * the bodies sent and the pause left behind. The sequence tests cover what a single ask cannot
 * show: a pause running out, a silent backend, a stale generation, a cancel and a withdrawn grant.
 * An ask that gets no valid reply answers true, so a failure appears as true and not as an error.
 */
#include "CloudProviderFixture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Mode = LoopbackReply::Mode;

namespace {

// One ask and its expected effects: sent tells whether a request should reach the backend, paused
// whether the gate should be shut afterwards. The defaults describe an ask that is sent and leaves
// no pause, so a row spells out the later fields just where it differs.
struct GateCase {
    const char* name;
    LoopbackReply reply;
    bool answer;
    bool sent = true;
    bool paused = false;
    QString text = QStringLiteral("  see you at noon");
    QString locale = QStringLiteral("en-US");
    double expiresIn = 3600;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// GateCase.
void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

LoopbackReply answering(bool needsCloud, int version = 1)
{
    return jsonReply(R"({"version":)" + std::to_string(version) + R"(,"needsCloud":)" + (needsCloud ? "true" : "false")
        + "}");
}

class CloudGate : public CloudProviderTest, public ::testing::WithParamInterface<GateCase> { };

TEST_P(CloudGate, AnswersAsTheTableSays)
{
    const GateCase& c = GetParam();
    route(kGatePath, c.reply);
    grant(true, c.expiresIn);
    const double asked = clock.date();
    EXPECT_EQ(runGate(c.text, provider->generation(), c.locale), c.answer);
    // Stays empty for a row that must not send. The text is pasted in without JSON escaping, so a
    // row that is sent needs text that requires none. The default text keeps its two leading
    // spaces here, which means the transcript must arrive untrimmed.
    std::vector<std::string> want;
    if (c.sent)
        want.push_back(R"({"version":1,"transcript":")" + c.text.toStdString()
            + R"(","surface":"message","locale":"en-US"})");
    EXPECT_EQ(bodiesSent(kGatePath), want);
    for (const LoopbackRequest& seen : backend.requests()) {
        EXPECT_EQ(seen.headers.find("Authorization")->second, "Bearer " + kCloudToken.toStdString());
        EXPECT_EQ(seen.headers.count("apikey"), 0u);
    }
    // Compared exactly, which works because nothing advances the clock during the ask: a failure
    // at time t must give t + 600.
    EXPECT_EQ(provider->gatePausedUntil(), c.paused ? std::optional(asked + 600) : std::nullopt);
    expectNothingLeaked();
}

// A 200 reply without a usable answer (another version, no needsCloud, not JSON) gives true and no
// pause, while a failed exchange gives true and a pause. Text is limited by its UTF-8 bytes: 300
// two-byte letters make 600 and are sent, one more letter makes 601 and is not. The session must
// have more than 300 seconds left, so 300 is refused and 301 passes.
INSTANTIATE_TEST_SUITE_P(Table, CloudGate,
    ::testing::Values(GateCase { "on_device_is_enough", answering(false), false },
        GateCase { "needs_the_cloud", answering(true), true },
        GateCase { "another_version", answering(false, 2), true },
        GateCase { "no_answer_in_the_reply", jsonReply(R"({"version":1})"), true },
        GateCase { "not_json", jsonReply("no"), true },
        GateCase { "server_unavailable", loopbackReply(503, "{}"), true, true, true },
        GateCase { "redirect", redirectElsewhere(), true, true, true },
        GateCase { "wrong_mime", jsonReply(R"({"version":1,"needsCloud":false})", "text/json"), true, true, true },
        GateCase { "reply_over_its_limit", loopbackReply(200, std::string(1025, ' '), Mode::chunked), true, true, true },
        GateCase { "largest_text_of_two_byte_letters", answering(false), false, true, false,
            QString(300, QChar(u'\u00e9')) },
        GateCase { "one_byte_more", answering(false), true, false, false,
            QString(300, QChar(u'\u00e9')) + QStringLiteral("a") },
        GateCase { "blank_text", answering(false), true, false, false, QStringLiteral(" \n ") },
        GateCase { "locale_with_a_space", answering(false), true, false, false, QStringLiteral("hello"),
            QStringLiteral("en US") },
        GateCase { "session_ending_within_299_seconds", answering(false), true, false, false, QStringLiteral("hello"),
            QStringLiteral("en-US"), 299 },
        GateCase { "session_ending_in_exactly_300_seconds", answering(false), true, false, false,
            QStringLiteral("hello"), QStringLiteral("en-US"), 300 },
        GateCase { "session_ending_in_301_seconds", answering(false), false, true, false, QStringLiteral("hello"),
            QStringLiteral("en-US"), 301 }),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

class CloudGateSequence : public CloudProviderTest { };

TEST_F(CloudGateSequence, AFailedExchangePausesTheGateFor600Seconds)
{
    route(kGatePath, loopbackReply(503, "{}"));
    grant(true, 7200);
    EXPECT_TRUE(runGate(QStringLiteral("hello"), provider->generation()));
    // From here the backend would answer false, so the true at 599.9 seconds can come from the
    // pause alone, as the unchanged hit count confirms.
    route(kGatePath, answering(false));
    clock.advance(Seconds(599.9));
    EXPECT_TRUE(runGate(QStringLiteral("hello"), provider->generation()));
    EXPECT_EQ(backend.hits(kGatePath), 1);
    // 599.9 + 0.6 makes 600.5 seconds, just past the pause, so this ask goes out again.
    clock.advance(Seconds(0.6));
    EXPECT_FALSE(runGate(QStringLiteral("hello"), provider->generation()));
    EXPECT_EQ(backend.hits(kGatePath), 2);
}

TEST_F(CloudGateSequence, ASilentGateEndsAtItsIdleLimitAndPauses)
{
    route(kGatePath, loopbackReply(200, "{}", Mode::heldBeforeHead));
    grant();
    std::optional<bool> answer;
    QCoro::Task<bool> asking
        = provider->askGate(QStringLiteral("hello"), WritingSurface::message, QStringLiteral("en-US"), provider->generation(), {});
    QCoro::Task<void> waiting = awaitInto(std::move(asking), answer);
    // The clock moves once the backend holds the request. 2.9 seconds stay under the idle limit of
    // 3, and 3.1 exceed it while still short of the gate's whole limit of 4.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    clock.advance(Seconds(2.9));
    EXPECT_FALSE(answer.has_value());
    clock.advance(Seconds(0.2));
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(provider->gatePausedUntil().has_value());
}

TEST_F(CloudGateSequence, AnAskOfAnotherGenerationOrWithoutConsentSendsNothing)
{
    route(kGatePath, answering(false));
    EXPECT_TRUE(runGate(QStringLiteral("hello"), provider->generation()));
    provider->setSession(session());
    EXPECT_TRUE(runGate(QStringLiteral("hello"), provider->generation()));
    provider->setConsent(account, signIn, false);
    // Withdrawing and consenting again gives a new generation, so this saved one is stale although
    // a valid grant is in place when it is used.
    const QUuid before = provider->generation();
    provider->clearGrant();
    provider->setConsent(account, signIn, false);
    EXPECT_TRUE(runGate(QStringLiteral("hello"), before));
    EXPECT_EQ(backend.hits(kGatePath), 0);
    EXPECT_FALSE(runGate(QStringLiteral("hello"), provider->generation())) << "a dictionary consent is not needed";
}

TEST_F(CloudGateSequence, ACancelledOrWithdrawnAskAnswersTrueWithoutAPause)
{
    // The held reply would say false, so a true answer after the cancel cannot have come from the
    // backend.
    backend.route("POST", kGatePath, loopbackReply(200, R"({"version":1,"needsCloud":false})", Mode::heldBeforeHead));
    grant();
    CancelToken cancel;
    std::optional<bool> answer;
    QCoro::Task<bool> asking
        = provider->askGate(QStringLiteral("hello"), WritingSurface::message, QStringLiteral("en-US"), provider->generation(), cancel);
    QCoro::Task<void> waiting = awaitInto(std::move(asking), answer);
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    cancel.cancel();
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(provider->gatePausedUntil().has_value());

    backend.route("POST", kGatePath, answering(false));
    std::optional<bool> late;
    QCoro::Task<bool> withdrawn
        = provider->askGate(QStringLiteral("hello"), WritingSurface::message, QStringLiteral("en-US"), provider->generation(), {});
    QCoro::Task<void> waitingLate = awaitInto(std::move(withdrawn), late);
    // Withdrawn before the event loop runs again, so the ask is still open and a false from the
    // backend must no longer count.
    provider->clearGrant();
    ASSERT_TRUE(processEventsUntil([&] { return late.has_value(); }));
    EXPECT_TRUE(*late) << "the answer came under a withdrawn grant";
    EXPECT_FALSE(provider->gatePausedUntil().has_value());
}

} // namespace
