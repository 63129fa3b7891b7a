/*
 * Writes a notes request as JSON, with its texts converted to UTF-8.
 */
#include "notes/ai/NotesAIRequest.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

namespace cantomelle {

// These names go out in the request and are compared with the reply's mode by answersRequest, so a
// change here affects both.
const char* notesAIModeName(NotesAIMode mode)
{
    return mode == NotesAIMode::ask ? "ask" : "summary";
}

QByteArray NotesAIRequest::encode() const
{
    Json object;
    object["version"] = version;
    object["requestID"] = uuidString(requestID).toStdString();
    object["mode"] = notesAIModeName(mode);
    object["locale"] = locale.toStdString();
    // A summary request has no question member at all; a missing question in ask mode is written
    // as an empty string.
    if (mode == NotesAIMode::ask)
        object["question"] = question.value_or(QString()).toStdString();
    Json list = Json::array();
    for (const NotesAINotePayload& note : notes)
        list.push_back(Json { { "key", note.key.toStdString() }, { "title", note.title.toStdString() },
            { "thoughts", note.thoughts.toStdString() }, { "transcript", note.transcript.toStdString() },
            { "summary", note.summary.toStdString() } });
    object["notes"] = std::move(list);
    return JsonWriter::writeOrThrow(object);
}

} // namespace cantomelle
