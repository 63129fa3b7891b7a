/*
 * Drives the cloud provider's edit call against a loopback server and compares both the outcome
 * and the exact bytes sent. The table covers single exchanges: it shapes a request, scripts a
 * reply and names the expected text or error. The sequence tests cover what one exchange can't
 * show: missing grants, a second edit while one runs, and endings by withdrawal, expiry,
 * cancellation or stalling. These start the edit as a task, wait until the server holds its reply,
 * and then change something. Most endings are also checked for a provider that is free again.
 */
#include "CloudProviderFixture.h"

#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = CloudEditingError::Kind;
using Mode = LoopbackReply::Mode;
using Outcome = CloudOutcome<ContextualEditingResponse>;

namespace {

// The reply text expected, or the case.
using Expected = std::variant<QString, Kind>;

// The shape function changes the fixture's standard request in place, so a row names just what
// differs from it.
struct EditCase {
    const char* name;
    std::function<void(ContextualEditingRequest&)> shape;
    LoopbackReply reply;
    Expected expected;
    // The exact body sent, "@ID@" standing for the request's identifier; none when nothing is sent.
    std::optional<std::string> body;
    // Last and defaulted, so that most rows can leave it out. When false, a dictionary with an
    // entry is refused before sending, while an empty dictionary still goes through.
    bool dictionaryConsent = true;
};

// GoogleTest finds this by argument lookup and uses it in its messages; otherwise it would print
// the struct as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

// Compared byte for byte, so the order of the keys matters too. The two leading spaces of the
// transcript must arrive untrimmed.
const std::string kSentBody = R"({"version":1,"requestID":"@ID@","transcript":"  hello there","surface":"message",)"
                              R"("tone":"casual","locale":"en-US","dictionary":[]})";

// The text is put into the JSON as it is, so callers write JSON escapes themselves: "\\n" in C++
// reaches the client as a line break. The unknown key "extra" must not spoil the reply.
LoopbackReply edited(const std::string& text)
{
    return jsonReply(R"({"version":1,"requestID":"@ID@","text":")" + text + R"(","extra":[1,2]})");
}

// The rest carries all keys after the transcript, in the order they are sent. Neither part is
// escaped here.
std::string bodyWith(const std::string& transcript, const std::string& rest = R"("surface":"message","tone":"casual","locale":"en-US","dictionary":[])")
{
    return R"({"version":1,"requestID":"@ID@","transcript":")" + transcript + R"(",)" + rest + "}";
}

// The letter is one UTF-16 unit but two bytes in UTF-8, which tells a limit in bytes from one in
// characters.
QString twoByteLetters(qsizetype count)
{
    return QString(count, QChar(u'\u00e9'));
}

std::string twoByteUtf8(qsizetype count)
{
    return twoByteLetters(count).toStdString();
}

// For rows that send the standard request unchanged.
void keep(ContextualEditingRequest&) { }

class CloudEdit : public CloudProviderTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(CloudEdit, EndsAsTheTableSays)
{
    const EditCase& c = GetParam();
    route(kCleanupPath, c.reply);
    grant(c.dictionaryConsent);
    ContextualEditingRequest asked = request();
    c.shape(asked);
    const Outcome outcome = runEdit(asked);

    // Both sides are brought to one outcome type, so that describe can compare them and print a
    // readable difference.
    const Outcome expected = std::holds_alternative<Kind>(c.expected)
        ? Outcome(std::get<Kind>(c.expected))
        : Outcome(ContextualEditingResponse { requestID, std::get<QString>(c.expected) });
    EXPECT_EQ(describe(outcome), describe(expected));
    // The provider must be free again after refusals and failures as well as after a success.
    EXPECT_FALSE(provider->isEditing());
    std::vector<std::string> want;
    if (c.body) {
        std::string body = *c.body;
        const std::string id = uuidString(requestID).toStdString();
        // Ends because an identifier in its text form holds no "@", so no replacement brings the
        // mark back.
        for (std::size_t at = body.find("@ID@"); at != std::string::npos; at = body.find("@ID@"))
            body.replace(at, 4, id);
        want.push_back(body);
    }
    // Comparing the whole list also shows that nothing was sent for a refused request and that a
    // failed one was not sent twice.
    EXPECT_EQ(bodiesSent(kCleanupPath), want);
    for (const LoopbackRequest& seen : backend.requests()) {
        EXPECT_EQ(seen.headers.find("Authorization")->second, "Bearer " + kCloudToken.toStdString());
        EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json");
        EXPECT_EQ(seen.headers.find("Accept")->second, "application/json");
        EXPECT_EQ(seen.headers.count("apikey"), 0u);
    }
    expectNothingLeaked();
}

// Limits are tried on both sides. A transcript of 2500 two-byte letters is 5000 bytes and passes;
// one more "a" makes 5001 and is refused. A reply of 16,000 bytes passes, while 8001 two-byte
// letters make 16,002 and fail, though they are fewer characters. Bad requests end as invalidInput
// with no body sent. An unusable JSON answer is invalidResponse; a wrong status, redirect, type or
// size, or a broken connection, is unavailable.
INSTANTIATE_TEST_SUITE_P(Table, CloudEdit,
    ::testing::Values(EditCase { "edited_as_received", keep, edited("  Hello there.\\n"), QStringLiteral("  Hello there.\n"),
                          kSentBody },
        EditCase { "five_spaces", [](auto& r) { r.original = QStringLiteral("     "); }, edited("x"), Kind::invalidInput },
        EditCase { "largest_transcript_of_two_byte_letters", [](auto& r) { r.original = twoByteLetters(2500); },
            edited("x"), QStringLiteral("x"), bodyWith(twoByteUtf8(2500)) },
        EditCase { "one_byte_more", [](auto& r) { r.original = twoByteLetters(2500) + QStringLiteral("a"); }, edited("x"),
            Kind::invalidInput },
        EditCase { "transcript_with_a_nul", [](auto& r) { r.original = QStringLiteral("hello") + QChar(u'\0'); },
            edited("x"), Kind::invalidInput },
        EditCase { "locale_with_a_space", [](auto& r) { r.locale = QStringLiteral("en US"); }, edited("x"),
            Kind::invalidInput },
        EditCase { "locale_with_a_tab", [](auto& r) { r.locale = QStringLiteral("en\tUS"); }, edited("x"),
            Kind::invalidInput },
        EditCase { "locale_with_a_line_break", [](auto& r) { r.locale = QStringLiteral("en-US\n"); }, edited("x"),
            Kind::invalidInput },
        EditCase { "empty_locale", [](auto& r) { r.locale = QString(); }, edited("x"), Kind::invalidInput },
        EditCase { "longest_locale", [](auto& r) { r.locale = QString(64, u'x'); }, edited("x"), QStringLiteral("x"),
            bodyWith("  hello there", R"("surface":"message","tone":"casual","locale":")" + std::string(64, 'x')
                    + R"(","dictionary":[])") },
        EditCase { "locale_one_byte_longer", [](auto& r) { r.locale = QString(65, u'x'); }, edited("x"),
            Kind::invalidInput },
        EditCase { "emoji_left_out_of_a_message", [](auto& r) { r.favoriteEmojis = { QStringLiteral("🎉") }; },
            edited("x"), QStringLiteral("x"), kSentBody },
        EditCase { "no_emoji_key_for_an_empty_list", [](auto& r) { r.surface = WritingSurface::social; }, edited("x"),
            QStringLiteral("x"),
            bodyWith("  hello there", R"("surface":"social","tone":"casual","locale":"en-US","dictionary":[])") },
        EditCase { "emoji_of_a_social_post",
            [](auto& r) {
                // Favourite emojis are sent for a social post. In the row with the message surface
                // the same list is dropped without an error.
                r.surface = WritingSurface::social;
                r.tone = WritingTone::professional;
                r.favoriteEmojis = { QStringLiteral("🎉"), QStringLiteral("👍") };
            },
            edited("x"), QStringLiteral("x"),
            bodyWith("  hello there",
                R"("surface":"social","tone":"professional","locale":"en-US","dictionary":[],"favoriteEmojis":["🎉","👍"])") },
        EditCase { "body_over_its_limit",
            [](auto& r) {
                // The surface must be social, or the emojis would be left out and the body stay
                // small. Each one takes 4 bytes in UTF-8, so 20,000 make 80,000 bytes even before
                // quotes and commas.
                r.surface = WritingSurface::social;
                r.favoriteEmojis = QStringList(20'000, QStringLiteral("🎉"));
            },
            edited("x"), Kind::invalidInput },
        EditCase { "dictionary_sent_as_given",
            [](auto& r) { r.dictionary.entries = { { QStringLiteral(" see you "), QStringLiteral("C/U") } }; },
            edited("x"), QStringLiteral("x"),
            bodyWith("  hello there",
                R"("surface":"message","tone":"casual","locale":"en-US","dictionary":[{"alias":" see you ","preferred":"C\/U"}])") },
        EditCase { "dictionary_without_its_consent",
            [](auto& r) { r.dictionary.entries = { { QStringLiteral("a"), QStringLiteral("b") } }; }, edited("x"),
            Kind::notAuthorized, std::nullopt, false },
        EditCase { "empty_dictionary_without_its_consent", keep, edited("x"), QStringLiteral("x"), kSentBody, false },
        EditCase { "longest_reply_text", keep, edited(std::string(16'000, 'a')), QString(16'000, u'a'), kSentBody },
        EditCase { "reply_text_of_two_byte_letters_too_long", keep, edited(twoByteUtf8(8001)), Kind::invalidResponse,
            kSentBody },
        EditCase { "reply_text_of_line_breaks", keep, edited("\\n\\n"), Kind::invalidResponse, kSentBody },
        EditCase { "reply_text_with_a_nul", keep, edited("a\\u0000b"), Kind::invalidResponse, kSentBody },
        EditCase { "version_2", keep, jsonReply(R"({"version":2,"requestID":"@ID@","text":"x"})"), Kind::invalidResponse,
            kSentBody },
        EditCase { "another_request", keep,
            jsonReply(R"({"version":1,"requestID":"00000000-0000-0000-0000-000000000001","text":"x"})"),
            Kind::invalidResponse, kSentBody },
        EditCase { "wrong_types", keep, jsonReply(R"({"version":"1","requestID":"@ID@","text":7})"),
            Kind::invalidResponse, kSentBody },
        EditCase { "truncated", keep, jsonReply(R"({"version":1,"requestID":"@ID@","te)"), Kind::invalidResponse,
            kSentBody },
        EditCase { "empty_reply", keep, jsonReply(""), Kind::invalidResponse, kSentBody },
        EditCase { "server_error", keep, loopbackReply(500, R"({"error":"x"})"), Kind::unavailable, kSentBody },
        EditCase { "redirect", keep, redirectElsewhere(), Kind::unavailable, kSentBody },
        EditCase { "wrong_mime", keep, jsonReply(R"({"version":1,"requestID":"@ID@","text":"x"})", "text/plain"),
            Kind::unavailable, kSentBody },
        EditCase { "reply_over_its_limit", keep, loopbackReply(200, std::string(24'577, ' '), Mode::chunked),
            Kind::unavailable, kSentBody },
        EditCase { "reset_mid_body", keep, loopbackReply(200, std::string(1000, ' '), Mode::closedMidBody),
            Kind::unavailable, kSentBody }),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

class CloudEditSequence : public CloudProviderTest { };

// The grant is missing in three ways in turn: no session, a session without consent, and a consent
// whose session has run out after 3600 s.
TEST_F(CloudEditSequence, WithoutAUsableGrantNothingIsSent)
{
    route(kCleanupPath, edited("x"));
    EXPECT_EQ(describe(runEdit(request())), describe(Kind::notAuthorized));
    provider->setSession(session());
    EXPECT_EQ(describe(runEdit(request())), describe(Kind::notAuthorized));
    provider->setConsent(account, signIn, true);
    clock.advance(Seconds(3600));
    EXPECT_EQ(describe(runEdit(request())), describe(Kind::notAuthorized));
    // All three refusals happen before anything goes to the network.
    EXPECT_EQ(backend.hits(kCleanupPath), 0);
}

TEST_F(CloudEditSequence, ASecondEditIsBusyUntilTheFirstReturns)
{
    route(kCleanupPath, loopbackReply(200, R"({"version":1,"requestID":"@ID@","text":"first"})", Mode::heldBeforeHead));
    grant();
    std::optional<Outcome> first;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request(), CancelToken {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), first);
    // Waiting for the server to hold its reply makes sure the first edit is under way before the
    // second is tried.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    EXPECT_EQ(describe(runEdit(request())), describe(Kind::busy));
    backend.release();
    ASSERT_TRUE(processEventsUntil([&] { return first.has_value(); }));
    EXPECT_EQ(describe(*first), describe(ContextualEditingResponse { requestID, QStringLiteral("first") }));
    // Set after the first edit has ended, so the held reply is no longer needed. This third edit
    // shows that the provider takes work again.
    route(kCleanupPath, edited("second"));
    EXPECT_EQ(describe(runEdit(request())), describe(ContextualEditingResponse { requestID, QStringLiteral("second") }));
    // Two hits for three edits: the busy one did not reach the server.
    EXPECT_EQ(backend.hits(kCleanupPath), 2);
    expectNothingLeaked();
}

TEST_F(CloudEditSequence, ClearingTheGrantMidExchangeEndsItAtOnce)
{
    // The reply body is unusable on purpose, as this exchange must end before it is read.
    backend.route("POST", kCleanupPath, loopbackReply(200, "{}", Mode::heldBeforeHead));
    grant();
    std::optional<Outcome> outcome;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request(), CancelToken {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    provider->clearGrant();
    EXPECT_TRUE(provider->isEditing()) << "the request frees itself";
    // The server still holds its reply and no time passes: the cancelled exchange ends on its own.
    runUntilIdle();
    ASSERT_TRUE(outcome.has_value());
    // Withdrawing the grant is reported as notAuthorized, unlike a cancellation by the caller,
    // which has an outcome of its own.
    EXPECT_EQ(describe(*outcome), describe(Kind::notAuthorized));
    EXPECT_FALSE(provider->isEditing());
    EXPECT_EQ(describe(runEdit(request())), describe(Kind::notAuthorized));
    // Still one hit: the edit after the withdrawal was refused locally.
    EXPECT_EQ(backend.hits(kCleanupPath), 1);
}

// The grant is looked at again when the reply arrives, not just before sending.
TEST_F(CloudEditSequence, AReplyAfterTheSessionExpiredIsNotUsed)
{
    route(kCleanupPath, loopbackReply(200, R"({"version":1,"requestID":"@ID@","text":"late"})", Mode::heldBeforeHead));
    // The session lasts 5 s: long enough to send the request, but over when the reply is let go at
    // 6 s.
    grant(true, 5);
    std::optional<Outcome> outcome;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request(), CancelToken {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    // Stays below the 10 s idle limit, so the exchange does not end by timing out instead.
    clock.advance(Seconds(6));
    backend.release();
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(describe(*outcome), describe(Kind::notAuthorized));
    EXPECT_FALSE(provider->isEditing());
}

TEST_F(CloudEditSequence, TheCallersCancellationEndsTheExchange)
{
    backend.route("POST", kCleanupPath, loopbackReply(200, "{}", Mode::heldBeforeHead));
    grant();
    CancelToken cancel;
    std::optional<Outcome> outcome;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request(), cancel);
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    // The token kept by the test reaches the running exchange, so the caller can stop it without
    // touching the grant.
    cancel.cancel();
    runUntilIdle();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(describe(*outcome), describe(CancelledOutcome {}));
    EXPECT_FALSE(provider->isEditing());
}

TEST_F(CloudEditSequence, AStalledReplyEndsAsUnavailableAfterTheWholeLimit)
{
    // The head and part of the body arrive and then nothing more, so the limits have to work
    // during the body as well.
    backend.route("POST", kCleanupPath, loopbackReply(200, std::string(1000, ' '), Mode::heldMidBody));
    grant();
    std::optional<Outcome> outcome;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request(), CancelToken {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    const Seconds held = clock.now();
    // The client may read the half it was sent a moment after the server holds, which starts
    // its 10 s idle limit again: time moves in small steps until the exchange gives up, never
    // before that limit and at the latest at the 15 s whole one.
    ASSERT_TRUE(processEventsUntil([&] {
        // Looked at before the clock moves, so time stands still once the outcome is there and the
        // bounds below measure the real end.
        if (outcome)
            return true;
        // The condition is tried again and again, and each try that finds no outcome moves time on
        // by a tenth of a second.
        clock.advance(Seconds(0.1));
        return false;
    }));
    EXPECT_GE(clock.now() - held, Seconds(10.0));
    // The 15 s limit plus one step of 0.1 s, by which the clock may overshoot.
    EXPECT_LE(clock.now() - held, Seconds(15.1));
    EXPECT_EQ(describe(*outcome), describe(Kind::unavailable));
    EXPECT_FALSE(provider->isEditing());
}

} // namespace
