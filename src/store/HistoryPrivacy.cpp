/*
 * Converts the privacy settings to JSON and back under the same three keys, with ids written as an
 * array that stays present when empty.
 */
#include "store/HistoryPrivacy.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json HistoryPrivacy::toJson() const
{
    Json ids = Json::array();
    for (const QUuid& id : deletedIDs)
        ids.push_back(cantomelle::toJson(id));
    return { { "retention", cantomelle::toJson(retention) }, { "deleteAll", deleteAll },
        { "deletedIDs", std::move(ids) } };
}

HistoryPrivacy HistoryPrivacy::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    HistoryPrivacy privacy;
    privacy.retention = readHistoryRetention(r, "retention");
    privacy.deleteAll = r.boolean("deleteAll");
    for (const QString& text : r.strings("deletedIDs")) {
        const auto id = parseUuid(text);
        // One malformed id fails the whole decoding instead of being skipped, so a caller never
        // receives a silently shortened set of deleted ids.
        if (!id)
            throw JsonDecodingError(
                JsonDecodingError::Kind::invalidValue, QStringLiteral("deletedIDs"), QStringLiteral("not a UUID"));
        privacy.deletedIDs.insert(*id);
    }
    return privacy;
}

} // namespace cantomelle
