/*
 * Reads JSON integers, UUID strings and UUID arrays into checked values, and writes UUID sets back
 * as arrays. The functions also serve as callbacks: the two revision readers hand strictInteger to
 * JsonObjectReader, and the set decoder hands it uuidFromJson. Failures raised here are
 * JsonDecodingErrors with an empty path: wrongType for the wrong sort of JSON value, invalidValue
 * for a number or string that cannot be used.
 */
#include "syncrecords/SyncCoding.h"

#include <limits>

namespace cantomelle::sync {

qint64 strictInteger(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::integer:
        return value.integer();
    case JsonValue::Type::unsignedInteger:
        // 9223372036854775807 still converts unchanged; 9223372036854775808 leaves the switch and
        // is refused, where a bare cast would turn it negative.
        if (value.unsignedInteger() <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(value.unsignedInteger());
        break;
    case JsonValue::Type::real:
        break;
    default:
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an integer"));
    }
    throw JsonDecodingError(
        JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("expected an integer of 64 bits"));
}

qint64 readRevision(const JsonObjectReader& reader, std::string_view key)
{
    return reader.decode(key, strictInteger);
}

std::optional<qint64> readOptionalRevision(const JsonObjectReader& reader, std::string_view key)
{
    return reader.optionalDecode(key, strictInteger);
}

QUuid uuidFromJson(const JsonValue& value)
{
    if (!value.isString())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected a UUID"));
    if (const std::optional<QUuid> id = parseUuid(value.string()))
        return *id;
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("expected a UUID"));
}

Json uuidSetToJson(const UuidSet& set)
{
    return jsonArray(set, [](const QUuid& id) { return toJson(id); });
}

UuidSet uuidSetFromJson(const JsonValue& array)
{
    if (!array.isArray())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an array"));
    const std::vector<QUuid> ids = JsonObjectReader::decodeList<QUuid>(array, QString(), uuidFromJson);
    // Repeated identifiers collapse without an error, so three elements with one repeat give a set
    // of two.
    return UuidSet(ids.begin(), ids.end());
}

} // namespace cantomelle::sync
