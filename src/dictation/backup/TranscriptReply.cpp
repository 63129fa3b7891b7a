/*
 * Parses a transcription service's JSON body into its optional text and error, refusing the whole
 * reply if either has the wrong type.
 */
#include "dictation/backup/TranscriptReply.h"

#include "runtime/JsonDocument.h"

#include <string_view>

namespace cantomelle {

namespace {

// Absent and null read as none; false for another type.
bool readString(const JsonValue& object, std::string_view name, std::optional<QString>& out)
{
    const std::optional<JsonValue> value = object.member(name);
    if (!value || value->isNull())
        return true;
    if (!value->isString())
        return false;
    out = value->string();
    return true;
}

} // namespace

std::optional<TranscriptReply> TranscriptReply::decode(const QByteArray& body)
{
    auto document = JsonDocument::parse(body);
    if (!document || !document->root().isObject())
        return std::nullopt;
    TranscriptReply reply;
    const JsonValue root = document->root();
    // {"text": null} decodes to a reply with neither field set, whereas {"text": 5} gives none, so
    // callers must still look at both fields.
    if (!readString(root, "text", reply.text) || !readString(root, "error", reply.error))
        return std::nullopt;
    return reply;
}

} // namespace cantomelle
