/*
 * Turns a cleanup request into the JSON body that is sent and reads the reply's JSON back. The
 * request's id goes out as "requestID" and comes back in the reply, where the caller compares the
 * two.
 */
#include "livecleanup/cloud/CloudEditingPayload.h"

#include "livecleanup/cloud/DecodedObject.h"
#include "runtime/JsonWriter.h"
#include "runtime/RawValueEnum.h"

namespace cantomelle {

QByteArray CloudEditingPayload::encode(const ContextualEditingRequest& request)
{
    Json body { { "version", 1 }, { "requestID", uuidString(request.id).toStdString() },
        { "transcript", request.original.toStdString() }, { "surface", std::string(utf8RawValue(request.surface)) },
        { "tone", std::string(utf8RawValue(request.tone)) }, { "locale", request.locale.toStdString() },
        { "dictionary", request.dictionary.toJson() } };
    // A social request with an empty list leaves the key out altogether instead of sending an
    // empty array.
    if (request.surface == WritingSurface::social && !request.favoriteEmojis.isEmpty()) {
        Json emojis = Json::array();
        for (const QString& emoji : request.favoriteEmojis)
            emojis.push_back(emoji.toStdString());
        body["favoriteEmojis"] = std::move(emojis);
    }
    return JsonWriter::writeOrThrow(body);
}

// Only reads the members; whether version, id and text are acceptable is for the caller to check.
std::optional<CloudEditingReply> CloudEditingReply::decode(const QByteArray& bytes)
{
    return decodedObject<CloudEditingReply>(bytes, [](const JsonObjectReader& reader) {
        return CloudEditingReply { reader.integer("version"), reader.uuid("requestID"), reader.string("text") };
    });
}

} // namespace cantomelle
