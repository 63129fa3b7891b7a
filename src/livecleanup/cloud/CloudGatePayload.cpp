/*
 * Builds the JSON body that asks the gate about a transcript and reads back its answer. Encoding
 * hands a write failure to the caller as a result, while decoding turns one into an empty
 * optional.
 */
#include "livecleanup/cloud/CloudGatePayload.h"

#include "livecleanup/cloud/DecodedObject.h"
#include "runtime/RawValueEnum.h"

namespace cantomelle {

Result<QByteArray, JsonWriteError> CloudGatePayload::encode(
    const QString& text, WritingSurface surface, const QString& locale)
{
    const Json body { { "version", 1 }, { "transcript", text.toStdString() },
        { "surface", std::string(utf8RawValue(surface)) }, { "locale", locale.toStdString() } };
    return JsonWriter::write(body);
}

std::optional<CloudGateReply> CloudGateReply::decode(const QByteArray& bytes)
{
    // Both fields go through the reader, whose decoding error `decodedObject` turns into none. The
    // version is handed on as read.
    return decodedObject<CloudGateReply>(bytes, [](const JsonObjectReader& reader) {
        return CloudGateReply { reader.integer("version"), reader.boolean("needsCloud") };
    });
}

} // namespace cantomelle
