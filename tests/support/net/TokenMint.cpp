/*
 * Builds JWT-shaped strings for tests: the claims that are set become a JSON object, which is
 * encoded and placed between a fixed header and a constant last piece. A claim left unset gets no
 * key at all, rather than a null value.
 */
#include "support/net/TokenMint.h"

#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

#include <QUuid>

namespace cantomelle::test {

namespace {

QString piece(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

QString tokenWithPayload(const QString& payload)
{
    return piece(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') + payload + QLatin1Char('.')
        + piece("minted-signature-filler");
}

QString mintAccessToken(const MintedClaims& claims)
{
    Json json = Json::object();
    if (claims.sub)
        json["sub"] = uuidString(*claims.sub).toLower().toStdString();
    if (claims.sessionID)
        json["session_id"] = uuidString(*claims.sessionID).toLower().toStdString();
    if (claims.iss)
        json["iss"] = claims.iss->toStdString();
    if (claims.aud)
        json["aud"] = claims.aud->toStdString();
    if (claims.exp)
        json["exp"] = *claims.exp;
    // Comes after the numeric claim and writes the same key, so when both are set the text
    // replaces the number.
    if (claims.expText)
        json["exp"] = claims.expText->toStdString();
    json["role"] = "authenticated";
    // Two tokens minted in the same second still differ, as the backend's do.
    json["jti"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return tokenWithPayload(piece(JsonWriter::writeOrThrow(json)));
}

} // namespace cantomelle::test
