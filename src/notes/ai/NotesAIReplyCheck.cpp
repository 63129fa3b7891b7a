/*
 * Turns the status and body of a notes reply into a summary or an answer, or throws a
 * NotesAIError. Any status but 200 goes to a table of error kinds. A 200 body is decoded in full
 * according to the request's mode and must repeat the request's ID and mode before its text is
 * used. Blank main texts refuse the whole reply, while unknown sources and blank steps are merely
 * left out.
 */
#include "notes/ai/NotesAIReplyCheck.h"

#include "livecleanup/cloud/DecodedObject.h"
#include "livecleanup/cloud/NotesAIError.h"

#include <set>

namespace cantomelle {

namespace {

using Kind = NotesAIError::Kind;

// A longer list refuses the whole reply and is not cut. Steps are counted before blank ones are
// dropped, so eleven steps fail even if one is blank.
constexpr qsizetype kMostSteps = 10;

struct Head {
    qint64 version = 0;
    QUuid requestID;
    QString mode;
};

Head headOf(const JsonObjectReader& reader)
{
    return { reader.integer("version"), reader.uuid("requestID"), reader.string("mode") };
}

// The ID ties the reply to this very request, and the mode keeps a summary from being read as an
// answer. The version is compared with a fixed 1, not with the request's own member.
bool answersRequest(const Head& head, const NotesAIRequest& request)
{
    return head.version == 1 && head.requestID == request.requestID
        && head.mode == QLatin1String(notesAIModeName(request.mode));
}

NotesAIAnswer checkedAnswer(const NotesAIRequest& request, const QByteArray& body)
{
    struct Body {
        Head head;
        QString answer;
        std::vector<QString> sources;
    };
    const std::optional<Body> decoded = decodedObject<Body>(body, [](const JsonObjectReader& reader) {
        return Body { headOf(reader), reader.string("answer"), reader.strings("sources") };
    });
    if (!decoded || !answersRequest(decoded->head, request) || decoded->answer.trimmed().isEmpty())
        throw NotesAIError(Kind::unavailable);
    // Sources may name only keys that were sent: with n1 and n2 sent, a reply naming n2 and n7
    // keeps n2. Order and repeats stay as received.
    std::set<QString> sent;
    for (const NotesAINotePayload& note : request.notes)
        sent.insert(note.key);
    NotesAIAnswer answer { decoded->answer.trimmed(), {} };
    for (const QString& source : decoded->sources) {
        if (sent.contains(source))
            answer.sourceKeys.push_back(source);
    }
    return answer;
}

NoteSummary checkedSummary(const NotesAIRequest& request, const QByteArray& body, double now)
{
    struct Body {
        Head head;
        QString model;
        QString summary;
        std::vector<NoteSummary::Step> steps;
    };
    const std::optional<Body> decoded = decodedObject<Body>(body, [](const JsonObjectReader& reader) {
        return Body { headOf(reader), reader.string("model"), reader.string("summary"),
            reader.list<NoteSummary::Step>("nextSteps", [](const JsonValue& value) {
                const JsonObjectReader step(value);
                return NoteSummary::Step { step.string("text"), step.optionalString("owner") };
            }) };
    });
    if (!decoded || !answersRequest(decoded->head, request) || decoded->summary.trimmed().isEmpty()
        || qsizetype(decoded->steps.size()) > kMostSteps || !decoded->model.startsWith(QLatin1String("claude-")))
        throw NotesAIError(Kind::unavailable);
    // The time comes from the caller and the model name from the reply, so the summary records
    // both.
    NoteSummary summary { decoded->summary.trimmed(), {}, now, decoded->model };
    for (const NoteSummary::Step& step : decoded->steps) {
        const QString text = step.text.trimmed();
        if (text.isEmpty())
            continue;
        // An owner of nothing but spaces becomes no owner; otherwise summaryText in the picker
        // would write "- : " before the step.
        std::optional<QString> owner = step.owner ? std::optional(step.owner->trimmed()) : std::nullopt;
        if (owner && owner->isEmpty())
            owner.reset();
        summary.nextSteps.push_back({ text, owner });
    }
    return summary;
}

Kind refusal(int status, const QByteArray& body)
{
    // A body that can't be decoded leaves `code` empty, which equals no string, so 400 and 403
    // then fall back to `unavailable`. The other statuses are decided without it.
    const std::optional<QString> code
        = decodedObject<QString>(body, [](const JsonObjectReader& reader) { return reader.string("error"); });
    switch (status) {
    case 400:
        return code == QLatin1String("note_empty") ? Kind::empty : Kind::unavailable;
    case 401:
        return Kind::signInAgain;
    case 403:
        return code == QLatin1String("consent_required") ? Kind::needsConsent : Kind::unavailable;
    case 413:
        return Kind::tooLong;
    case 429:
        return Kind::limit;
    default:
        return Kind::unavailable;
    }
}

} // namespace

NotesAIReply validateNotesAIReply(const NotesAIRequest& request, int status, const QByteArray& body, double now)
{
    if (status != 200)
        throw NotesAIError(refusal(status, body));
    if (request.mode == NotesAIMode::ask)
        return checkedAnswer(request, body);
    return checkedSummary(request, body, now);
}

} // namespace cantomelle
