/*
 * Tests NotesAIClient with its post function replaced by a scripted coroutine, so nothing goes
 * over a network. A test sets a reply or a failure in the shared ScriptedFunction, runs a summary
 * or a question to its end, and gets the outcome back as a word. The recorded bodies show both
 * what was sent and whether anything was: a request refused by a limit leaves their number
 * unchanged.
 */
#include "livecleanup/cloud/NotesAIError.h"
#include "net/HttpFailure.h"
#include "notes/ai/NotesAIClient.h"
#include "notes/ai/NotesAIPicker.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = NotesAIError::Kind;

namespace {

// What the scripted notes function saw and answers; "@requestID@" in a reply stands for the
// request's own identifier.
struct ScriptedFunction {
    // Filled before a scripted failure is thrown, so failed posts are recorded too.
    std::vector<QByteArray> bodies;
    int status = 200;
    std::string reply;
    // When set, it is called to throw in place of a reply.
    std::function<void()> fails;
};

// Takes its arguments by value: a coroutine keeps such copies in its own frame, so they last as
// long as the task does.
QCoro::Task<NotesFunctionReply> scriptedPost(std::shared_ptr<ScriptedFunction> function, QByteArray body)
{
    function->bodies.push_back(body);
    if (function->fails)
        function->fails();
    Result<JsonDocument, JsonParseError> sent = JsonDocument::parse(body);
    // The marker is replaced in a copy, which leaves the scripted reply ready for the next request
    // with another identifier.
    std::string reply = function->reply;
    const std::string id = JsonObjectReader(sent->root()).string("requestID").toStdString();
    // 11 is the length of "@requestID@". The loop ends because the inserted identifier does not
    // contain the marker.
    for (std::size_t at = reply.find("@requestID@"); at != std::string::npos; at = reply.find("@requestID@"))
        reply.replace(at, 11, id);
    co_return NotesFunctionReply { function->status, QByteArray::fromStdString(reply) };
}

const std::string kSummaryReply
    = R"({"version":1,"requestID":"@requestID@","mode":"summary","model":"claude-x","summary":"Gist","nextSteps":[]})";
const std::string kAnswerReply
    = R"({"version":1,"requestID":"@requestID@","mode":"ask","answer":"Yes","sources":["n1"]})";

class NotesAIClientTest : public ManualClockTest {
protected:
    // Each call builds a new client, but all share one script, since the lambda captures the
    // shared pointer.
    NotesAIClient client() const
    {
        NotesAIClient c;
        c.post = [f = function](QByteArray body, CancelToken) { return scriptedPost(f, std::move(body)); };
        c.now = [] { return 123.0; };
        return c;
    }

    // Exceptions of another type are not caught here, so one that the client fails to translate
    // fails the test.
    template <class T>
    std::string run(QCoro::Task<T> task)
    {
        try {
            test::waitFor(task);
            return "done";
        } catch (const NotesAIError& error) {
            return notesAIErrorName(error.kind());
        } catch (const Cancelled&) {
            return "cancelled";
        }
    }

    // Sets the matching reply itself, so a test that needs a different one has to call run
    // directly.
    std::string summarize(const SavedNote& note)
    {
        function->reply = kSummaryReply;
        return run(client().summary(note, QStringLiteral("en-US"), {}));
    }

    std::string ask(const QString& question, std::vector<NotesAINotePayload> notes)
    {
        function->reply = kAnswerReply;
        return run(client().ask(question, std::move(notes), QStringLiteral("en-US"), {}));
    }

    // The filler is one byte per character in UTF-8, so the length given is also the size in
    // bytes.
    static NotesAINotePayload payload(int n, qsizetype bytes = 10)
    {
        return { QStringLiteral("n") + QString::number(n), {}, {}, QString(bytes, u'a'), {} };
    }

    std::shared_ptr<ScriptedFunction> function = std::make_shared<ScriptedFunction>();
};

TEST_F(NotesAIClientTest, ASummaryRequestIsWrittenInItsOrderWithoutAQuestion)
{
    SavedNote note;
    note.title = QStringLiteral("Planning");
    note.thoughts = QStringLiteral("mine");
    note.body = QStringLiteral("the body");
    note.summary = NoteSummary { QStringLiteral("old"), {}, 1, QStringLiteral("claude-x") };
    EXPECT_EQ(summarize(note), "done");
    ASSERT_EQ(function->bodies.size(), 1u);
    const std::string body = function->bodies.front().toStdString();
    // 12 steps over requestID":" to the value, and 36 is the length of a UUID written without
    // braces.
    const std::string id = body.substr(body.find("requestID") + 12, 36);
    // Parsing and rewriting the identifier gives its standard form, so equality shows it was sent
    // in that form.
    EXPECT_EQ(QString::fromStdString(id), uuidString(*parseUuid(QString::fromStdString(id)))) << "upper case";
    // Compares the whole text, so the order of the keys counts too. The summary the note already
    // has is not sent: its field is empty.
    EXPECT_EQ(body, R"({"version":1,"requestID":")" + id + R"(","mode":"summary","locale":"en-US","notes":[)"
            + R"({"key":"n1","title":"Planning","thoughts":"mine","transcript":"the body","summary":""}]})");
}

TEST_F(NotesAIClientTest, AQuestionAlwaysCarriesItsQuestion)
{
    // The blanks around the question are trimmed before sending.
    EXPECT_EQ(ask(QStringLiteral("  Why?\n"), { payload(1) }), "done");
    const std::string body = function->bodies.front().toStdString();
    EXPECT_NE(body.find(R"("mode":"ask","locale":"en-US","question":"Why?","notes":[)"), std::string::npos) << body;
}

TEST_F(NotesAIClientTest, TheRequestLimitsSendNothing)
{
    SavedNote blank;
    blank.title = QStringLiteral("Only a title");
    // Blank text counts as none, and a title alone gives nothing to summarise.
    blank.body = QStringLiteral(" \n ");
    EXPECT_EQ(summarize(blank), "empty");
    SavedNote exact;
    exact.body = QString(60'000, u'a');
    EXPECT_EQ(summarize(exact), "done");
    SavedNote over = exact;
    // The title counts towards the limit: 60,000 characters of body pass, and one more in the
    // title is too many.
    over.title = QStringLiteral("b");
    EXPECT_EQ(summarize(over), "tooLong");
    // Of the three summaries, only the one exactly at the limit was posted.
    EXPECT_EQ(function->bodies.size(), 1u);

    // 999 letters and the question mark make 1,000, the longest question accepted. The blanks
    // around it do not count, but one more character does.
    const QString thousand = QString(999, u'q') + QStringLiteral("?");
    EXPECT_EQ(ask(QStringLiteral("  ") + thousand + QStringLiteral("  "), { payload(1) }), "done");
    EXPECT_EQ(ask(thousand + QStringLiteral("?"), { payload(1) }), "empty");
    EXPECT_EQ(ask(QStringLiteral(" \n "), { payload(1) }), "empty");
    EXPECT_EQ(ask(QStringLiteral("Why?"), {}), "empty");
    std::vector<NotesAINotePayload> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(payload(i));
    EXPECT_EQ(ask(QStringLiteral("Why?"), nine), "empty");
    std::vector<NotesAINotePayload> eight;
    // Eight notes of 4,000 make 32,000, which is just accepted, so the one-letter title goes over.
    // Nine notes are refused for their number, however short they are.
    for (int i = 1; i <= 8; ++i)
        eight.push_back(payload(i, 4'000));
    eight.back().title = QStringLiteral("x");
    EXPECT_EQ(ask(QStringLiteral("Why?"), eight), "tooLong");
    eight.back().title.clear();
    EXPECT_EQ(ask(QStringLiteral("Why?"), eight), "done");
    // One summary and two questions got through.
    EXPECT_EQ(function->bodies.size(), 3u);
}

TEST_F(NotesAIClientTest, TransportFailuresAreMappedAndCancellationPasses)
{
    SavedNote note;
    note.body = QStringLiteral("words");
    struct Row {
        std::function<void()> fails;
        std::string expected;
    };
    // Failures to reach the server read as offline, while a broken TLS handshake, a redirect or an
    // unknown exception reads as unavailable. A NotesAIError keeps its kind, and a cancellation is
    // not turned into a failure.
    const std::vector<Row> rows {
        { [] { throw HttpFailure { HttpFailure::Kind::timedOut }; }, "offline" },
        { [] { throw HttpFailure { HttpFailure::Kind::refused, QNetworkReply::ConnectionRefusedError }; }, "offline" },
        { [] { throw HttpFailure { HttpFailure::Kind::offline, QNetworkReply::HostNotFoundError }; }, "offline" },
        { [] { throw HttpFailure { HttpFailure::Kind::tls, QNetworkReply::SslHandshakeFailedError }; }, "unavailable" },
        { [] { throw HttpFailure { HttpFailure::Kind::redirected }; }, "unavailable" },
        { [] { throw NotesAIError(Kind::needsConsent); }, "needsConsent" },
        { [] { throw Cancelled {}; }, "cancelled" },
        { [] { throw std::runtime_error("other"); }, "unavailable" },
    };
    for (const Row& row : rows) {
        function->fails = row.fails;
        EXPECT_EQ(summarize(note), row.expected);
    }
}

TEST_F(NotesAIClientTest, AReplyOfTheOtherKindIsRefused)
{
    SavedNote note;
    note.body = QStringLiteral("words");
    // The reply is well formed and echoes the right identifier, so only its kind can be the reason
    // for refusing it.
    function->reply = kAnswerReply;
    EXPECT_EQ(run(client().summary(note, QStringLiteral("en-US"), {})), "unavailable");
    function->reply = kSummaryReply;
    EXPECT_EQ(run(client().ask(QStringLiteral("Why?"), { payload(1) }, QStringLiteral("en-US"), {})), "unavailable");
}

} // namespace
