/*
 * Runs the notes AI client and the consent transport through HTTP exchanges with a loopback
 * backend. A test first sets the backend's routes, then starts a call, and the event loop is
 * turned until the call has written its outcome. A summary reads the account's consent flag first
 * and posts the note afterwards, so it needs both routes. Time limits run on a manual clock, so a
 * test moves it instead of waiting. Key, token, address and note text are planted values that
 * several tests then look for in the home directory and the log.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"
#include "notes/ai/NotesAIHttp.h"
#include "support/EventLoop.h"
#include "support/net/LoopbackNotesAI.h"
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

const QString kKey = QStringLiteral("sb_publishable_notes-Key_07");
const QString kToken = QStringLiteral("planted.notes-http-token_93ab1e");
const QString kNoteText = QStringLiteral("planted note text about the launch");

// "done", "cancelled" or the NotesAIError's name.
template <class T>
QCoro::Task<void> outcomeOf(std::function<QCoro::Task<T>()> call, std::optional<std::string>& into, std::optional<T>& value)
{
    // The call is held by value in this coroutine, but both results are references, so the
    // caller's variables must outlive the running task.
    try {
        QCoro::Task<T> running = call();
        // The value is stored before the outcome, because waiting code takes the outcome as the
        // sign that everything is finished.
        value.emplace(co_await running);
        into = "done";
    } catch (const NotesAIError& error) {
        into = notesAIErrorName(error.kind());
    } catch (const Cancelled&) {
        into = "cancelled";
    }
}

// Gives the consent update a value to return, because run needs a type to store. True says only
// that the update ended without an exception, not which flag was set.
QCoro::Task<bool> updated(NotesAIConsentTransport transport, CloudEditingSession session, bool enabled, CancelToken cancel)
{
    QCoro::Task<void> updating = transport.update(std::move(session), enabled, std::move(cancel));
    co_await updating;
    co_return true;
}

class NotesAIHttpTest : public LoopbackTest {
protected:
    void SetUp() override
    {
        // The base is set up first; then a valid session becomes the default, which a test may
        // replace.
        LoopbackTest::SetUp();
        provider->setSession(session());
    }

    // Trusts the loopback backend's own certificate, without which the TLS connection would be
    // refused.
    HttpExchange exchange() const { return HttpExchange(HttpTrust { { backend.certificate() } }); }

    // Expiry is counted from the manual clock. Zero gives a session that ends at this very moment,
    // which already counts as expired.
    CloudEditingSession session(double expiresIn = 3600) const
    {
        return { account, QUuid::createUuid(), kToken, clock.date() + expiresIn, QStringLiteral("person@example.test") };
    }

    // Runs the call until it ends; a held reply is first let time out on the manual clock.
    template <class T>
    std::string run(std::function<QCoro::Task<T>()> call, std::optional<T>& value, double silence = 0)
    {
        std::optional<std::string> outcome;
        QCoro::Task<void> running = outcomeOf(std::move(call), outcome, value);
        // The clock may move only once the backend holds the reply, when the request is known to
        // have arrived. The wait also ends on an outcome, so a call that fails early does not use
        // up the whole wait.
        if (silence > 0) {
            EXPECT_TRUE(processEventsUntil([&] { return backend.holding() || outcome.has_value(); }));
            clock.advance(Seconds(silence));
        }
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        // "unfinished" stands for a call that had no outcome when the wait gave up, and it matches
        // no expected result.
        return outcome.value_or("unfinished");
    }

    std::string summarize(double silence = 0)
    {
        SavedNote note;
        note.body = kNoteText;
        std::optional<NoteSummary> value;
        const std::string outcome
            = run<NoteSummary>([&] { return client.summary(note, QStringLiteral("en-US"), cancel); }, value, silence);
        // Copied after a failure too, so an earlier summary cannot be mistaken for the result of
        // this call.
        summary = value;
        return outcome;
    }

    // Passes a session straight to the transport, so the provider's state plays no part.
    std::string update(bool enabled)
    {
        std::optional<bool> value;
        return run<bool>([&] { return updated(*consent, session(), enabled, cancel); }, value);
    }

    std::string read(std::optional<bool>& value) { return run<bool>([&] { return consent->read(session(), cancel); }, value); }

    void expectNothingLeaked()
    {
        // An empty list means that none of the planted texts was found. It says something only
        // after a call has ended.
        EXPECT_EQ(placesHolding({ kToken.toUtf8(), kKey.toUtf8(), kNoteText.toUtf8(), "person@example.test" },
                      home.path(), log.messages()),
            QStringList());
    }

    const QUuid account = QUuid::createUuid();
    TemporaryUserDefaults defaults;
    // Members are initialised in the order they are declared: the provider needs the defaults, and
    // the client below needs both the provider and the consent transport, so the order must stay.
    std::shared_ptr<CloudEditingProvider> provider = std::make_shared<CloudEditingProvider>(
        CloudTransport {}, CloudTransport {}, NotesAIOffMemory::overDefaults(*defaults));
    // Holds a transport because the key has an accepted form; update and read use it without
    // checking.
    std::optional<NotesAIConsentTransport> consent = NotesAIHttp::consent(kKey, backend.url(QString()), exchange());
    NotesAIClient client = NotesAIClient::overProvider(
        provider, NotesAIHttp::notesFunction(backend.url(QString()), exchange()), consent);
    CancelToken cancel;
    std::optional<NoteSummary> summary;
};

TEST_F(NotesAIHttpTest, ASummaryTravelsWithTheBearerTokenOnly)
{
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    backend.route("POST", kNotesFunctionPath, notesSummaryReply());
    EXPECT_EQ(summarize(), "done");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->text, QStringLiteral("The gist of it."));
    EXPECT_EQ(summary->nextSteps, (std::vector<NoteSummary::Step> { { QStringLiteral("Send the deck"), QStringLiteral("Ann") } }));
    const std::vector<LoopbackRequest> requests = backend.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Consent is read before the note text leaves, so the order of the two requests matters here.
    EXPECT_EQ(requests[0].path, kNotesConsentReadPath);
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[0].headers.count("apikey"), 1u);
    const LoopbackRequest& notes = requests[1];
    EXPECT_EQ(notes.path, kNotesFunctionPath);
    // The notes function gets the bearer token without the key, whereas the consent procedure gets
    // the key as well.
    EXPECT_EQ(notes.headers.count("apikey"), 0u);
    EXPECT_EQ(notes.headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
    EXPECT_EQ(notes.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(notes.headers.find("Accept")->second, "application/json");
    EXPECT_EQ(notes.body.find("question"), std::string::npos);
    expectNothingLeaked();
}

TEST_F(NotesAIHttpTest, ARefusedRequestSendsNothing)
{
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    backend.route("POST", kNotesFunctionPath, notesSummaryReply());
    SavedNote blank;
    blank.title = QStringLiteral("A title only");
    std::optional<NoteSummary> value;
    EXPECT_EQ(run<NoteSummary>([&] { return client.summary(blank, QStringLiteral("en-US"), cancel); }, value), "empty");
    // Expires at the current time, so the account must sign in again; with no session at all the
    // outcome is signedOut.
    provider->setSession(session(0));
    EXPECT_EQ(summarize(), "signInAgain");
    provider->setSession(std::nullopt);
    EXPECT_EQ(summarize(), "signedOut");
    EXPECT_EQ(backend.hits(kNotesFunctionPath), 0);
    // Even the consent flag was not asked for: all three refusals come before the first request.
    EXPECT_EQ(backend.hits(kNotesConsentReadPath), 0);
}

struct HostileCase {
    const char* name;
    LoopbackReply reply;
    std::string outcome;
    // Seconds of silence let pass on the manual clock once the request arrived.
    double silence = 0;
};

// Lets GoogleTest show a failing case by its name instead of by the bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

LoopbackReply withMode(LoopbackReply reply, Mode mode, std::size_t declared = 0)
{
    reply.mode = mode;
    reply.declaredLength = declared;
    return reply;
}

// A summary reply of exactly `size` bytes.
LoopbackReply summaryOfSize(std::size_t size)
{
    LoopbackReply reply = notesSummaryReply();
    // The 11-character marker later becomes a 36-character identifier, so the body still grows by
    // 25 bytes, which the padding has to leave free.
    const std::size_t idLength = 36 - std::string("@requestID@").size();
    // The spaces go in before the closing brace, where JSON allows them, so the reply stays valid
    // at any size. The size must be at least that of the filled-in reply, as the subtraction is
    // unsigned.
    reply.body.insert(reply.body.size() - 1, std::string(size - reply.body.size() - idLength, ' '));
    return reply;
}

class NotesFunctionReplies : public NotesAIHttpTest, public ::testing::WithParamInterface<HostileCase> { };

TEST_P(NotesFunctionReplies, EndInTheirFailureAndStoreNothing)
{
    const HostileCase& c = GetParam();
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    // A second server stands ready as the redirect's target, and its count of hits shows whether
    // the redirect was followed.
    backend.route("POST", kNotesFunctionPath, aimedAt(c.reply, other));
    EXPECT_EQ(summarize(c.silence), c.outcome);
    // A summary may exist only after success, so a reply that fails partway leaves no partial
    // result.
    EXPECT_EQ(summary.has_value(), c.outcome == "done");
    EXPECT_EQ(other.hits("/landed"), 0);
    expectNothingLeaked();
}

// 24,576 bytes is the largest reply accepted; one byte more is refused although the JSON is valid.
// A 201 fails with the same good body. A connection closed mid-body or silent for 55.5 seconds
// counts as offline, while a reply that arrives but cannot be accepted counts as unavailable. The
// 403 and 429 rows get an outcome of their own from the error in the body.
INSTANTIATE_TEST_SUITE_P(Table, NotesFunctionReplies,
    ::testing::Values(HostileCase { "whole", notesSummaryReply(), "done" },
        HostileCase { "chunked", withMode(notesSummaryReply(), Mode::chunked), "done" },
        HostileCase { "of_24576_bytes", summaryOfSize(24'576), "done" },
        HostileCase { "of_24577_bytes", summaryOfSize(24'577), "unavailable" },
        // Of a type the loopback server does not compress, which would hold the stream back.
        HostileCase { "endless", [] { LoopbackReply r = withMode(notesSummaryReply(), Mode::endless); r.contentType = "application/octet-stream"; return r; }(), "unavailable" },
        HostileCase { "redirect", redirectElsewhere(), "unavailable" },
        HostileCase { "closed_mid_body", withMode(notesSummaryReply(), Mode::closedMidBody, 4'000), "offline" },
        HostileCase { "silent_past_the_idle_timer", withMode(notesSummaryReply(), Mode::heldBeforeHead), "offline", 55.5 },
        HostileCase { "not_utf8", notesSummaryReply("\xff\xfe"), "unavailable" },
        HostileCase { "status_201", [] { LoopbackReply r = notesSummaryReply(); r.status = 201; return r; }(), "unavailable" },
        HostileCase { "consent_required", loopbackReply(403, R"({"error":"consent_required"})"), "needsConsent" },
        HostileCase { "limit", loopbackReply(429, R"({"error":"daily_limit"})"), "limit" }),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(NotesAIHttpTest, ALowerCaseIdentifierIsTheSameRequest)
{
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    backend.answer("POST", kNotesFunctionPath, [](const LoopbackRequest& request) {
        // 13 is the length of "requestID":" with its quotes and colon, so the copy starts at the
        // identifier's first character.
        const std::size_t at = request.body.find(R"("requestID":")") + 13;
        std::string id = request.body.substr(at, 36);
        for (char& c : id)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        LoopbackReply reply = notesSummaryReply();
        // Fills the marker here with the lower-case form, so the answer differs from the request
        // in letter case alone.
        reply.body.replace(reply.body.find("@requestID@"), 11, id);
        return reply;
    });
    EXPECT_EQ(summarize(), "done");
}

TEST_F(NotesAIHttpTest, CancellingWhileTheReplyIsReadIsNoFailure)
{
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    backend.route("POST", kNotesFunctionPath, withMode(notesSummaryReply(), Mode::heldMidBody));
    std::optional<std::string> outcome;
    std::optional<NoteSummary> value;
    SavedNote note;
    note.body = kNoteText;
    // Started without run, which would wait for the end, because the cancellation has to come
    // while the call is under way.
    QCoro::Task<void> running = outcomeOf<NoteSummary>(
        [&] { return client.summary(note, QStringLiteral("en-US"), cancel); }, outcome, value);
    // The backend now holds the reply partway through its body, so the cancellation meets a read
    // in progress.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    cancel.cancel();
    EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, "cancelled");
}

TEST_F(NotesAIHttpTest, TheConsentProceduresSendTheKeyAndTheirBodies)
{
    backend.route("POST", kNotesConsentSetPath, notesConsentRecorded());
    backend.route("POST", kNotesConsentReadPath, notesConsentFlag(true));
    EXPECT_EQ(update(true), "done");
    EXPECT_EQ(update(false), "done");
    std::optional<bool> flag;
    EXPECT_EQ(read(flag), "done");
    EXPECT_EQ(flag, true);
    const std::vector<LoopbackRequest> requests = backend.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The flag travels in the body, so switching consent on and off uses the same path.
    EXPECT_EQ(requests[0].body, R"({"p_enabled":true})");
    EXPECT_EQ(requests[1].body, R"({"p_enabled":false})");
    EXPECT_EQ(requests[2].body, "{}");
    for (const LoopbackRequest& request : requests) {
        EXPECT_EQ(request.headers.find("apikey")->second, kKey.toStdString());
        EXPECT_EQ(request.headers.find("Authorization")->second, "Bearer " + kToken.toStdString());
        EXPECT_EQ(request.headers.find("Content-Type")->second, "application/json");
    }
    expectNothingLeaked();
}

// One reply is given to both procedures, and each row states what either makes of it.
struct ConsentCase {
    const char* name;
    LoopbackReply reply;
    // What `update` and `read` end in given this reply: "done", "true", "false" or a failure.
    std::string update;
    std::string read;
};

void PrintTo(const ConsentCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConsentReplies : public NotesAIHttpTest, public ::testing::WithParamInterface<ConsentCase> { };

TEST_P(ConsentReplies, AreJudgedStrictly)
{
    const ConsentCase& c = GetParam();
    backend.route("POST", kNotesConsentSetPath, aimedAt(c.reply, other));
    backend.route("POST", kNotesConsentReadPath, aimedAt(c.reply, other));
    EXPECT_EQ(update(true), c.update);
    std::optional<bool> flag;
    // The local name hides the method, hence the explicit this.
    const std::string read = this->read(flag);
    // Puts a successful read's flag in place of "done", so one text covers both the flag and the
    // failures.
    EXPECT_EQ(read == "done" ? (*flag ? "true" : "false") : read, c.read);
}

// The spaces follow the JSON value, where they are allowed, so only the size can cause a refusal.
// A size shorter than the body would cut it off.
LoopbackReply padded(std::string body, std::size_t size)
{
    body.resize(size, ' ');
    return loopbackReply(200, body);
}

// An update succeeds only on null with status 200 or on an empty 204; a read only on a plain true
// or false. White space around the value is accepted, up to 1,024 bytes in all. The status counts
// as well: true with a 500 is a failure, and a 401 asks for a new sign-in whatever the body says.
INSTANTIATE_TEST_SUITE_P(Table, ConsentReplies,
    ::testing::Values(ConsentCase { "null", loopbackReply(200, "null"), "done", "unavailable" },
        ConsentCase { "null_with_spaces", loopbackReply(200, " \nnull \n"), "done", "unavailable" },
        ConsentCase { "empty_200", loopbackReply(200, ""), "unavailable", "unavailable" },
        ConsentCase { "empty_204", loopbackReply(204, ""), "done", "unavailable" },
        ConsentCase { "true", loopbackReply(200, "true"), "unavailable", "true" },
        ConsentCase { "true_and_line_feed", loopbackReply(200, "true\n"), "unavailable", "true" },
        ConsentCase { "false", loopbackReply(200, "false"), "unavailable", "false" },
        ConsentCase { "capitalised", loopbackReply(200, "True"), "unavailable", "unavailable" },
        ConsentCase { "digit", loopbackReply(200, "1"), "unavailable", "unavailable" },
        ConsentCase { "object", loopbackReply(200, R"({"enabled":true})"), "unavailable", "unavailable" },
        ConsentCase { "not_utf8", loopbackReply(200, "true\xff"), "unavailable", "unavailable" },
        ConsentCase { "unauthorized", loopbackReply(401, "null"), "signInAgain", "signInAgain" },
        ConsentCase { "server_error", loopbackReply(500, "true"), "unavailable", "unavailable" },
        ConsentCase { "of_1024_bytes", padded("true", 1'024), "unavailable", "true" },
        ConsentCase { "of_1025_bytes", padded("true", 1'025), "unavailable", "unavailable" },
        ConsentCase { "redirect", redirectElsewhere(), "unavailable", "unavailable" }),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return std::string(info.param.name); });

TEST(NotesAIConsentKey, OnlyAKeyThatMaySendMakesATransport)
{
    const QUrl base(QStringLiteral("https://backend.example"));
    // The prefix alone is enough; nothing has to follow it.
    EXPECT_TRUE(NotesAIHttp::consent(QStringLiteral("sb_publishable_"), base, HttpExchange()));
    // The prefix has 15 characters, so this key has 513 and is refused for its length. The next
    // two are short but contain a dot and a letter outside ASCII.
    EXPECT_FALSE(NotesAIHttp::consent(QStringLiteral("sb_publishable_") + QString(498, u'a'), base, HttpExchange()));
    EXPECT_FALSE(NotesAIHttp::consent(QStringLiteral("sb_publishable_a.b"), base, HttpExchange()));
    EXPECT_FALSE(NotesAIHttp::consent(QStringLiteral("sb_publishable_\u00e9"), base, HttpExchange()));
    EXPECT_FALSE(NotesAIHttp::consent(QStringLiteral("sb_publishable_a"), QUrl(), HttpExchange())) << "no backend";
}

} // namespace
