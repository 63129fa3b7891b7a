/*
 * Drives the account transport and its client against a loopback backend and compares how each
 * call ends with what is expected. A test scripts a reply with route, then hands the call as a
 * lambda to run or runConsent; outcomeOf awaits it and folds the result or exception into one
 * Outcome, and describe turns that into text to compare. The backend records what arrived, so the
 * tests also check headers, bodies and that a refused call sent nothing. The reply has to be
 * scripted before the call starts.
 */
#include "BackupReplies.h"

#include "dictation/backup/AccountSpeechBackupClient.h"
#include "dictation/backup/AccountSpeechBackupError.h"
#include "dictation/backup/AccountSpeechBackupTransport.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/net/LoopbackTest.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <variant>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountSpeechBackupError::Kind;
using Mode = LoopbackReply::Mode;

namespace {

const QString& kPublishable = kPlantedPublishableKey;
const QString& kToken = kPlantedToken;
const std::string& kTranscribe = kTranscribePath;
const std::string& kConsent = kConsentPath;

// Empty tags for ends that carry no data: the session error is caught as an exception type of its
// own, and a consent call returns void.
struct Invalid { };
struct Done { };
// The words, the case, the account's invalid-session error, or a consent that went through.
using Outcome = std::variant<QString, Kind, Invalid, Done>;


// The body is 12 bytes whatever is declared, so with 70,000 the header promises far more than
// there is to send.
LoopbackReply declaring(std::size_t declared)
{
    LoopbackReply r = loopbackReply(200, R"({"text":"x"})", Mode::closedMidBody);
    r.declaredLength = declared;
    return r;
}

// The callable is taken by value so that it lives in the coroutine frame across suspensions, while
// `into` is a reference and has to outlive the task. An exception of another type leaves `into`
// empty, so the caller's wait fails.
template <class Call>
QCoro::Task<void> outcomeOf(Call call, std::optional<Outcome>& into)
{
    try {
        // The other branch would not compile for a void call, so the choice has to be made at
        // compile time.
        if constexpr (std::is_same_v<decltype(call()), QCoro::Task<void>>) {
            co_await call();
            into.emplace(Done {});
        } else {
            into.emplace(co_await call());
        }
    } catch (const AccountSpeechBackupError& error) {
        into.emplace(error.kind());
    } catch (const SpeechBackupSessionInvalid&) {
        into.emplace(Invalid {});
    }
}

// Gives each end a distinct text so that a mismatch is readable: words become "words hello there",
// and a Kind shows as its number, such as "case 3" for the enumerator of value 3.
std::string describe(const Outcome& outcome)
{
    if (const QString* words = std::get_if<QString>(&outcome))
        return "words " + words->toStdString();
    if (const Kind* kind = std::get_if<Kind>(&outcome))
        return "case " + std::to_string(int(*kind));
    return std::holds_alternative<Invalid>(outcome) ? "invalid session" : "done";
}

class AccountTransportTest : public LoopbackTest {
protected:
    // Both endpoints under test take a POST. aimedAt is given the second server, whose hits on
    // /landed would reveal a followed redirect.
    void route(const std::string& path, LoopbackReply scripted)
    {
        backend.route("POST", path, aimedAt(std::move(scripted), other));
    }

    // Pumps the event loop until outcomeOf has filled the local outcome. If the wait fails, the
    // expectation has already failed the test, so the fallback value cannot make a row that
    // expects unavailable pass.
    Outcome run(std::function<QCoro::Task<QString>()> call)
    {
        std::optional<Outcome> outcome;
        QCoro::Task<void> running = outcomeOf(std::move(call), outcome);
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome(Kind::unavailable));
    }

    // The std::function's return type is what sends outcomeOf into its Done branch.
    Outcome runConsent(std::function<QCoro::Task<void>()> call)
    {
        std::optional<Outcome> outcome;
        QCoro::Task<void> running = outcomeOf(std::move(call), outcome);
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome(Kind::unavailable));
    }

    SpeechBackupSession session(QString token = kToken) const { return { std::move(token), clock.date() + 3600 }; }

    // The result of make is dereferenced unchecked, so kPublishable has to stay a key that make
    // accepts. The backend belongs to the base class and therefore exists before its URL and
    // certificate are read here.
    AccountSpeechBackupTransport transport = *AccountSpeechBackupTransport::make(
        kPublishable, backend.url(QString()), HttpExchange(HttpTrust { { backend.certificate() } }));
};

// The defaults describe a usable call. Rows are positional, so one that changes the token must
// also spell out the size, language and header before it.
struct TranscribeCase {
    // Becomes the suffix of the test's name, so it has to be unique within its table.
    const char* name;
    LoopbackReply reply;
    Outcome outcome;
    qsizetype wavBytes = 2000;
    std::optional<QString> language = QStringLiteral("de");
    // The language header sent, when one is.
    std::optional<std::string> languageHeader = std::string("de");
    std::optional<QString> token = std::nullopt;
    // Seconds from the fixture clock's date; -1 gives a session that ran out one second ago.
    double expiresIn = 3600;
};

// GoogleTest calls this to print the row's name instead of its raw bytes.
void PrintTo(const TranscribeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountTranscribe : public AccountTransportTest, public ::testing::WithParamInterface<TranscribeCase> { };

TEST_P(AccountTranscribe, EndsAsTheTableSays)
{
    const TranscribeCase& c = GetParam();
    route(kTranscribe, c.reply);
    const SpeechBackupSession used { c.token.value_or(kToken), clock.date() + c.expiresIn };
    const QByteArray wav(c.wavBytes, 'w');
    const Outcome outcome
        = run([&] { return transport.transcribe(used, wav, c.language, CancelToken {}); });
    EXPECT_EQ(describe(outcome), describe(c.outcome));

    // The outcome alone cannot tell: tooLong comes from the 413 row, which is sent, and from the
    // row of audioLimit + 1 bytes, which is stopped before sending. Hence the size is compared
    // too.
    const bool sends = !std::holds_alternative<Invalid>(c.outcome) && c.wavBytes <= AccountSpeechBackupTransport::audioLimit;
    EXPECT_EQ(backend.hits(kTranscribe), sends ? 1 : 0);
    EXPECT_EQ(other.hits("/landed"), 0);
    if (!sends)
        return;
    const LoopbackRequest sent = backend.requests().at(0);
    EXPECT_EQ(sent.body.size(), std::size_t(c.wavBytes));
    EXPECT_EQ(sent.headers.find("apikey")->second, kPublishable.toStdString());
    EXPECT_EQ(sent.headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
    EXPECT_EQ(sent.headers.find("Content-Type")->second, "audio/wav");
    EXPECT_EQ(sent.headers.find("Accept")->second, "application/json");
    const std::string requestId = sent.headers.find("X-Request-ID")->second;
    // Parsing and printing again yields the lower-case form without braces, so an id in capitals,
    // in braces or not a UUID at all would differ.
    EXPECT_EQ(QString::fromStdString(requestId), QUuid::fromString(QString::fromStdString(requestId)).toString(QUuid::WithoutBraces));
    const auto language = sent.headers.find("X-Dictation-Language");
    // An absent header becomes an empty optional, so a row can demand that none was sent.
    EXPECT_EQ(language == sent.headers.end() ? std::nullopt : std::optional(language->second), c.languageHeader);
    EXPECT_EQ(placesHolding({ kToken.toUtf8(), kPublishable.toUtf8() }, QString(), log.messages()), QStringList());
}

// Neighbouring rows mark the edges: audioLimit bytes are sent and one more is refused; 403 means
// consentRequired when the body says consent_required and unavailable otherwise, and 409 needs
// consent_changed in the same way; 422 is noSpeech even when the body holds words. A language such
// as DE or fil does not fail the call, which merely goes without the header.
INSTANTIATE_TEST_SUITE_P(Table, AccountTranscribe,
    ::testing::Values(
        TranscribeCase { "words", loopbackReply(200, R"({"text":"  hello there \n"})"), QStringLiteral("hello there") },
        TranscribeCase { "largest_recording_is_sent", loopbackReply(200, R"({"text":"long"})"), QStringLiteral("long"),
            AccountSpeechBackupTransport::audioLimit },
        TranscribeCase { "one_byte_more_is_too_long", loopbackReply(200, R"({"text":"long"})"), Kind::tooLong,
            AccountSpeechBackupTransport::audioLimit + 1 },
        TranscribeCase { "token_of_19_bytes", loopbackReply(200, R"({"text":"x"})"), Invalid {}, 2000, QStringLiteral("de"),
            std::string("de"), QString(19, u'a') },
        TranscribeCase { "token_with_a_plus", loopbackReply(200, R"({"text":"x"})"), Invalid {}, 2000, QStringLiteral("de"),
            std::string("de"), QStringLiteral("planted+access-token_7c1e0b9d") },
        TranscribeCase { "expired_session", loopbackReply(200, R"({"text":"x"})"), Invalid {}, 2000, QStringLiteral("de"),
            std::string("de"), std::nullopt, -1 },
        TranscribeCase { "declares_70000_bytes", declaring(70'000), Kind::unavailable },
        TranscribeCase { "body_over_the_limit", loopbackReply(200, std::string(65'537, ' ')), Kind::unavailable },
        TranscribeCase { "blank_text", loopbackReply(200, R"({"text":"  "})"), Kind::unavailable },
        TranscribeCase { "not_json", loopbackReply(200, "text"), Kind::unavailable },
        TranscribeCase { "redirect_is_refused", redirectElsewhere(), Kind::unavailable },
        TranscribeCase { "unauthorised", loopbackReply(401, ""), Kind::signInRequired },
        TranscribeCase { "consent_required", loopbackReply(403, R"({"error":"consent_required"})"), Kind::consentRequired },
        TranscribeCase { "forbidden_without_a_word", loopbackReply(403, "{}"), Kind::unavailable },
        TranscribeCase { "forbidden_with_another_word", loopbackReply(403, R"({"error":"banned"})"), Kind::unavailable },
        TranscribeCase { "consent_changed", loopbackReply(409, R"({"error":"consent_changed"})"), Kind::consentChanged },
        TranscribeCase { "conflict_without_a_word", loopbackReply(409, "{}"), Kind::unavailable },
        TranscribeCase { "too_large", loopbackReply(413, ""), Kind::tooLong },
        TranscribeCase { "no_speech_whatever_the_body", loopbackReply(422, R"({"text":"words"})"), Kind::noSpeech },
        TranscribeCase { "limited", loopbackReply(429, "{}"), Kind::limited },
        TranscribeCase { "server_error", loopbackReply(500, R"({"text":"x"})"), Kind::unavailable },
        TranscribeCase { "language_in_capitals", loopbackReply(200, R"({"text":"x"})"), QStringLiteral("x"), 2000,
            QStringLiteral("DE"), std::nullopt },
        TranscribeCase { "three_letter_language", loopbackReply(200, R"({"text":"x"})"), QStringLiteral("x"), 2000,
            QStringLiteral("fil"), std::nullopt },
        TranscribeCase { "no_language", loopbackReply(200, R"({"text":"x"})"), QStringLiteral("x"), 2000, std::nullopt,
            std::nullopt }),
    [](const ::testing::TestParamInfo<TranscribeCase>& info) { return std::string(info.param.name); });

struct ConsentCase {
    const char* name;
    LoopbackReply reply;
    Outcome outcome;
};

void PrintTo(const ConsentCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountConsent : public AccountTransportTest, public ::testing::WithParamInterface<ConsentCase> { };

// Each row uses a usable session, so a request is expected every time and the first one can be
// read unconditionally.
TEST_P(AccountConsent, EndsAsTheTableSays)
{
    const ConsentCase& c = GetParam();
    route(kConsent, c.reply);
    const Outcome outcome = runConsent([&] { return transport.setConsent(session(), false, CancelToken {}); });
    EXPECT_EQ(describe(outcome), describe(c.outcome));
    const LoopbackRequest sent = backend.requests().at(0);
    EXPECT_EQ(sent.body, R"({"p_enabled":false})");
    EXPECT_EQ(sent.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(sent.headers.find("Accept")->second, "application/json");
    EXPECT_EQ(sent.headers.find("apikey")->second, kPublishable.toStdString());
    EXPECT_EQ(sent.headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
}

// Success is a 200 whose trimmed body is null, or an empty 204. The 500 and 401 rows carry null as
// well, which shows that the body cannot outweigh the status.
INSTANTIATE_TEST_SUITE_P(Table, AccountConsent,
    ::testing::Values(ConsentCase { "null", loopbackReply(200, " null\n"), Done {} },
        ConsentCase { "no_content", loopbackReply(204, ""), Done {} },
        ConsentCase { "another_body", loopbackReply(200, "true"), Kind::unavailable },
        ConsentCase { "server_error", loopbackReply(500, "null"), Kind::unavailable },
        ConsentCase { "unauthorised", loopbackReply(401, "null"), Kind::signInRequired },
        ConsentCase { "redirect_is_refused", redirectElsewhere(), Kind::unavailable }),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return std::string(info.param.name); });

// Both calls share one backend: the first raises the hit count to 1, and the count staying there
// shows that the five-character token was refused before sending.
TEST_F(AccountTransportTest, AllowingSendsTrueAndAnUnusableSessionSendsNothing)
{
    route(kConsent, loopbackReply(200, "null"));
    EXPECT_EQ(describe(runConsent([&] { return transport.setConsent(session(), true, CancelToken {}); })), "done");
    EXPECT_EQ(backend.requests().at(0).body, R"({"p_enabled":true})");
    EXPECT_EQ(describe(runConsent([&] { return transport.setConsent(session(QStringLiteral("short")), true, CancelToken {}); })),
        "invalid session");
    EXPECT_EQ(backend.hits(kConsent), 1);
}

// The client asks for the session again after sending. Here the second answer is empty, so the
// words are dropped and the call ends as an invalid session, although the single hit shows that
// the request went out.
TEST_F(AccountTransportTest, AClientFailsWhenItsSignInEndsDuringTheCall)
{
    route(kTranscribe, loopbackReply(200, R"({"text":"words"})"));
    int asked = 0;
    // Gives a session to the first ask alone. `asked` is captured by reference and has to outlive
    // the client.
    const AccountSpeechBackupClient client(transport, session(), [&]() -> QCoro::Task<std::optional<SpeechBackupSession>> {
        ++asked;
        return answered(asked == 1 ? std::optional(session()) : std::nullopt);
    });
    EXPECT_EQ(describe(run([&] { return client.transcribe("wav", std::nullopt, CancelToken {}); })), "invalid session");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(backend.hits(kTranscribe), 1);

    asked = 0;
    // With no session from the first ask on, the consent call must stop before any request.
    const AccountSpeechBackupClient signedOut(transport, session(), []() -> QCoro::Task<std::optional<SpeechBackupSession>> {
        return answered(std::optional<SpeechBackupSession>());
    });
    EXPECT_EQ(describe(runConsent([&] { return signedOut.setConsent(true); })), "invalid session");
    EXPECT_EQ(backend.hits(kConsent), 0);
}

TEST(AccountTransportMake, RefusesAPublishableKeyThatMayNotBeSent)
{
    const QUrl base(QStringLiteral("https://backend.example"));
    EXPECT_TRUE(AccountSpeechBackupTransport::make(kPublishable, base, HttpExchange()));
    // The prefix is 15 characters, so 497 letters bring the key to 512, the longest accepted; the
    // extra letter below makes 513.
    const QString longest = QStringLiteral("sb_publishable_") + QString(512 - 15, u'a');
    EXPECT_TRUE(AccountSpeechBackupTransport::make(longest, base, HttpExchange()));
    EXPECT_FALSE(AccountSpeechBackupTransport::make(longest + QStringLiteral("a"), base, HttpExchange()));
    EXPECT_FALSE(AccountSpeechBackupTransport::make(QStringLiteral("sb_publishable_with space"), base, HttpExchange()));
}

} // namespace
