/*
 * Converts a session to and from the JSON shared by the token endpoint and the storage. What
 * toJson writes uses the field names fromJson reads, so a stored record passes the same checks as
 * a fresh reply. Decoding errors are caught here and come back as nothing.
 */
#include "account/AuthSessionRecord.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"

namespace cantomelle {

namespace {

// A missing `is_anonymous` counts as false and a missing email stays absent, but a missing `id`
// throws, which the callers turn into nothing.
AuthSessionRecord::User decodeUser(const JsonValue& value)
{
    const JsonObjectReader user(value);
    return { user.uuid("id"), user.optionalString("email"), user.optionalBoolean("is_anonymous").value_or(false) };
}

std::optional<JsonDocument> objectDocument(QByteArray bytes)
{
    auto document = JsonDocument::parse(std::move(bytes));
    if (!document || !document->root().isObject())
        return std::nullopt;
    return std::move(*document);
}

} // namespace

QByteArray AuthSessionRecord::toJson() const
{
    Json userJson = Json::object();
    userJson["id"] = uuidString(user.id).toLower().toStdString();
    // An absent email is left out, so it reads back as absent and not as an empty address.
    if (user.email)
        userJson["email"] = user.email->toStdString();
    userJson["is_anonymous"] = user.isAnonymous;
    Json json = Json::object();
    json["access_token"] = accessToken.toStdString();
    json["token_type"] = "bearer";
    json["expires_in"] = expiresIn;
    json["expires_at"] = expiresAt;
    json["refresh_token"] = refreshToken.toStdString();
    json["user"] = std::move(userJson);
    return JsonWriter::writeOrThrow(json);
}

std::optional<AuthSessionRecord> AuthSessionRecord::fromJson(QByteArray bytes, double receivedAt)
{
    const std::optional<JsonDocument> document = objectDocument(std::move(bytes));
    if (!document)
        return std::nullopt;
    try {
        const JsonObjectReader reader(document->root());
        AuthSessionRecord record;
        record.accessToken = reader.string("access_token");
        record.refreshToken = reader.string("refresh_token");
        record.expiresIn = reader.optionalNumber("expires_in").value_or(0);
        const std::optional<double> expiresAt = reader.optionalNumber("expires_at");
        // `expiresIn` is already 0 when the field is missing, so its presence has to be asked for
        // again to tell that from a real 0.
        if (!expiresAt && !reader.optionalNumber("expires_in"))
            return std::nullopt;
        // An absolute expiry wins over the relative one. toJson writes `expires_at`, so a stored
        // record does not depend on `receivedAt` and its default of 0.
        record.expiresAt = expiresAt ? *expiresAt : receivedAt + record.expiresIn;
        record.user = reader.decode("user", decodeUser);
        // A token that is present but empty is as useless as a missing one.
        if (record.accessToken.isEmpty() || record.refreshToken.isEmpty())
            return std::nullopt;
        return record;
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

std::optional<AuthSessionRecord::User> AuthSessionRecord::userFromJson(QByteArray bytes)
{
    const std::optional<JsonDocument> document = objectDocument(std::move(bytes));
    if (!document)
        return std::nullopt;
    try {
        return decodeUser(document->root());
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

} // namespace cantomelle
