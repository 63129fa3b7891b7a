/*
 * Creates preference states from an older setting or as a stand-by, and converts them to and from
 * JSON. Both creators assign a fresh revision, while decoding keeps the stored one, so that a
 * later edit can be matched against it. Decoding rejects an unknown style or bad metadata with an
 * exception instead of putting a default in its place.
 */
#include "personalize/WritingPreferenceState.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

WritingPreferenceState WritingPreferenceState::fromLegacyStyle(const std::optional<QString>& legacy,
                                                               bool automaticByDefault)
{
    WritingPreferenceState seed;
    seed.revision = QUuid::createUuid();
    // An absent setting and "automatic" both follow automaticByDefault. An unknown string matches
    // neither branch and leaves the defaults: light style, automatic off, no local choice.
    if (!legacy || *legacy == QLatin1String("automatic")) {
        seed.automatic = automaticByDefault;
    } else if (const auto style = fromRawValue<CleanupStyle>(*legacy)) {
        seed.style = *style;
        seed.hasLocalChoice = true;
    }
    return seed;
}

WritingPreferenceState WritingPreferenceState::fallback()
{
    WritingPreferenceState state;
    state.style = WritingPreferenceStyle::unchanged;
    state.revision = QUuid::createUuid();
    return state;
}

Json WritingPreferenceState::toJson() const
{
    Json json = Json::object();
    json["style"] = rawValue(style).toStdString();
    json["automatic"] = automatic;
    json["hasLocalChoice"] = hasLocalChoice;
    // The qualification is needed: inside this class the member toJson hides the namespace
    // function that takes a UUID.
    json["revision"] = cantomelle::toJson(revision);
    if (syncMetadata)
        json["syncMetadata"] = syncMetadata->toBase64().toStdString();
    putOptional(json, "leaveOutTakeBacks", leaveOutTakeBacks);
    putOptional(json, "socialEmojis", socialEmojis);
    return json;
}

WritingPreferenceState WritingPreferenceState::fromJson(const JsonValue& json)
{
    const JsonObjectReader reader(json);
    WritingPreferenceState state;
    const auto style = fromRawValue<CleanupStyle>(reader.string("style"));
    if (!style)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QStringLiteral("style"),
                                QStringLiteral("not a writing style"));
    state.style = *style;
    state.automatic = reader.boolean("automatic");
    state.hasLocalChoice = reader.boolean("hasLocalChoice");
    state.revision = reader.uuid("revision");
    if (const auto encoded = reader.optionalString("syncMetadata")) {
        // Characters outside Latin-1 become "?" in the conversion, which is not a Base64
        // character, so they abort the decoding too.
        auto decoded = QByteArray::fromBase64Encoding(encoded->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The length test also demands the padding: "QUI=" has four characters and passes, while
        // "QUI" has three and is refused.
        if (!decoded || encoded->size() % 4 != 0)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QStringLiteral("syncMetadata"),
                                    QStringLiteral("not Base64"));
        state.syncMetadata = *decoded;
    }
    state.leaveOutTakeBacks = reader.optionalBoolean("leaveOutTakeBacks");
    state.socialEmojis = reader.optionalBoolean("socialEmojis");
    return state;
}

} // namespace cantomelle
