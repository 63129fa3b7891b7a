/*
 * Checks how validateNotesAIReply turns an HTTP status and a body into a NotesAIReply or a thrown
 * NotesAIError. The builders write JSON replies whose default request identifier is the one
 * request() uses, so a table row changes just the part it is about. outcome() folds value or error
 * into one short string, which lets a single parameterized test cover successes and failures
 * alike. Two further tests look inside an accepted reply.
 */
#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIReplyCheck.h"
#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>

using namespace cantomelle;

namespace {

// One identifier for the whole run: request() sends it and id() writes it into the bodies, so they
// match unless a row passes another one.
const QUuid kRequestID = QUuid::createUuid();
constexpr double kNow = 800'000'000;

NotesAIRequest request(NotesAIMode mode)
{
    NotesAIRequest r;
    r.requestID = kRequestID;
    r.mode = mode;
    r.locale = QStringLiteral("en-US");
    if (mode == NotesAIMode::ask)
        r.question = QStringLiteral("What did we decide?");
    // An answer keeps sources that name one of these keys: the default n2, n9, n2 comes out as n2,
    // n2, so the unknown n9 is dropped and the repeat stays.
    r.notes = { { QStringLiteral("n1"), {}, {}, QStringLiteral("words"), {} },
        { QStringLiteral("n2"), {}, {}, QStringLiteral("more"), {} } };
    return r;
}

std::string id()
{
    return uuidString(kRequestID).toStdString();
}

// The first `blank` steps hold two spaces instead of a text: steps(3, 1) gives one blank text,
// then "step 1" and "step 2".
std::string steps(int count, int blank = 0)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + R"({"text":")" + (i < blank ? "  " : "step " + std::to_string(i)) + R"("})";
    return out;
}

// The arguments are pasted in without escaping, so they must already fit inside a JSON string, and
// stepList is the raw content of the array. That is what lets a row send a malformed step or bytes
// that are not UTF-8.
std::string summaryBody(std::string model = "claude-sonnet", std::string stepList = steps(2),
    std::string summary = " The gist. ", std::string mode = "summary", std::string requestID = id(), int version = 1)
{
    return R"({"version":)" + std::to_string(version) + R"(,"requestID":")" + requestID + R"(","mode":")" + mode
        + R"(","model":")" + model + R"(","summary":")" + summary + R"(","nextSteps":[)" + stepList + "]}";
}

// sources is raw JSON, so its quotes belong to the argument: passing 1 sends a number where a
// string is expected.
std::string answerBody(std::string sources = R"("n2","n9","n2")", std::string answer = " Yes. ",
    std::string mode = "ask", std::string requestID = id())
{
    return R"({"version":1,"requestID":")" + requestID + R"(","mode":")" + mode + R"(","answer":")" + answer
        + R"(","sources":[)" + sources + "]}";
}

// "steps=N" for a summary, "sources=a,b" for an answer, or the error's name.
std::string outcome(NotesAIMode mode, int status, const std::string& body)
{
    // An exception of another type is not caught here and fails the test, so it cannot pass for an
    // expected error name.
    try {
        const NotesAIReply reply = validateNotesAIReply(request(mode), status, QByteArray::fromStdString(body), kNow);
        if (const auto* summary = std::get_if<NoteSummary>(&reply))
            return "steps=" + std::to_string(summary->nextSteps.size());
        QStringList keys;
        for (const QString& key : std::get<NotesAIAnswer>(reply).sourceKeys)
            keys << key;
        return "sources=" + keys.join(u',').toStdString();
    } catch (const NotesAIError& error) {
        return notesAIErrorName(error.kind());
    }
}

struct ReplyCase {
    const char* name;
    NotesAIMode mode;
    int status;
    std::string body;
    std::string expected;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplyCheck : public ::testing::TestWithParam<ReplyCase> { };

TEST_P(ReplyCheck, OnlyAWholeReplyToThisRequestIsTaken)
{
    EXPECT_EQ(outcome(GetParam().mode, GetParam().status, GetParam().body), GetParam().expected);
}

constexpr NotesAIMode S = NotesAIMode::summary;
constexpr NotesAIMode A = NotesAIMode::ask;

// Ten steps is the most accepted, counted before blank ones are dropped: eleven with four blank
// would leave seven but is refused, while ten with three blank gives seven. The model prefix is
// compared with regard to case, the request identifier without. Among the failures, 401, 413 and
// 429 need no particular body, 400 and 403 are told apart by the error member, and 500 stays
// unavailable even when its body says note_empty. The doubled backslash in blank_answer sends a
// JSON line-break escape, which counts as blank.
INSTANTIATE_TEST_SUITE_P(Table, ReplyCheck,
    ::testing::Values(ReplyCase { "summary", S, 200, summaryBody(), "steps=2" },
        ReplyCase { "lower_case_id", S, 200, summaryBody("claude-x", steps(1), "s", "summary", QString::fromStdString(id()).toLower().toStdString()), "steps=1" },
        ReplyCase { "eleven_steps_some_blank", S, 200, summaryBody("claude-x", steps(11, 4)), "unavailable" },
        ReplyCase { "ten_steps_three_blank", S, 200, summaryBody("claude-x", steps(10, 3)), "steps=7" },
        ReplyCase { "model_with_a_capital", S, 200, summaryBody("Claude-x"), "unavailable" },
        ReplyCase { "model_prefix_alone", S, 200, summaryBody("claude-"), "steps=2" },
        ReplyCase { "model_without_prefix", S, 200, summaryBody("gpt"), "unavailable" },
        ReplyCase { "blank_summary", S, 200, summaryBody("claude-x", steps(1), "  "), "unavailable" },
        ReplyCase { "version_two", S, 200, summaryBody("claude-x", steps(1), "s", "summary", id(), 2), "unavailable" },
        ReplyCase { "another_request", S, 200, summaryBody("claude-x", steps(1), "s", "summary", uuidString(QUuid::createUuid()).toStdString()), "unavailable" },
        ReplyCase { "answer_to_a_summary", S, 200, answerBody(), "unavailable" },
        ReplyCase { "summary_to_a_question", A, 200, summaryBody(), "unavailable" },
        ReplyCase { "no_steps_member", S, 200, R"({"version":1,"requestID":")" + id() + R"(","mode":"summary","model":"claude-x","summary":"s"})", "unavailable" },
        ReplyCase { "step_text_missing", S, 200, summaryBody("claude-x", R"({"owner":"Ann"})"), "unavailable" },
        ReplyCase { "not_json", S, 200, "<html>", "unavailable" },
        ReplyCase { "not_utf8", S, 200, summaryBody("claude-x", steps(1), "\xff\xfe"), "unavailable" },
        ReplyCase { "status_201", S, 201, summaryBody(), "unavailable" },
        ReplyCase { "answer", A, 200, answerBody(), "sources=n2,n2" },
        ReplyCase { "blank_answer", A, 200, answerBody(R"("n1")", " \\n "), "unavailable" },
        ReplyCase { "source_not_a_string", A, 200, answerBody("1"), "unavailable" },
        ReplyCase { "mode_in_capitals", A, 200, answerBody(R"("n1")", "a", "ASK"), "unavailable" },
        ReplyCase { "bad_request_without_body", S, 400, "", "unavailable" },
        ReplyCase { "note_empty", S, 400, R"({"error":"note_empty"})", "empty" },
        ReplyCase { "bad_request_other", A, 400, R"({"error":"other"})", "unavailable" },
        ReplyCase { "unauthorized", S, 401, "whatever", "signInAgain" },
        ReplyCase { "consent_required", A, 403, R"({"error":"consent_required"})", "needsConsent" },
        ReplyCase { "forbidden_other", S, 403, R"({"error":"nope"})", "unavailable" },
        ReplyCase { "too_large", S, 413, "", "tooLong" },
        ReplyCase { "limit", A, 429, R"({"error":"x"})", "limit" },
        ReplyCase { "server_error", S, 500, R"({"error":"note_empty"})", "unavailable" },
        ReplyCase { "redirect", S, 302, "", "unavailable" }),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(ReplyCheckSummary, StepsAndOwnersAreTrimmedAndTheModelKeptAsSent)
{
    // The four steps cover a blank, a null, a padded and an absent owner; all but the padded one
    // end as no owner.
    const std::string list = R"({"text":" Send the deck ","owner":"  "},{"text":"Book","owner":null},)"
                             R"({"text":"Call","owner":" Ann "},{"text":"Write"})";
    const NotesAIReply reply = validateNotesAIReply(
        request(S), 200, QByteArray::fromStdString(summaryBody("claude-x ", list)), kNow);
    const NoteSummary summary = std::get<NoteSummary>(reply);
    EXPECT_EQ(summary.text, QStringLiteral("The gist."));
    EXPECT_EQ(summary.model, QStringLiteral("claude-x "));
    // createdAt is the time passed in by the caller, not a clock read during the check.
    EXPECT_EQ(summary.createdAt, kNow);
    const std::vector<NoteSummary::Step> expected { { QStringLiteral("Send the deck"), std::nullopt },
        { QStringLiteral("Book"), std::nullopt }, { QStringLiteral("Call"), QStringLiteral("Ann") },
        { QStringLiteral("Write"), std::nullopt } };
    EXPECT_EQ(summary.nextSteps, expected);
}

TEST(ReplyCheckAnswer, TheAnswerIsTrimmed)
{
    const NotesAIReply reply = validateNotesAIReply(request(A), 200, QByteArray::fromStdString(answerBody()), kNow);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(std::get<NotesAIAnswer>(reply), (NotesAIAnswer { QStringLiteral("Yes."), { QStringLiteral("n2"), QStringLiteral("n2") } }));
}

} // namespace
