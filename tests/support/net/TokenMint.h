#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle::test {

// The claims of a minted access token; each can be left out or given a hostile value.
struct MintedClaims {
    std::optional<QUuid> sub;
    std::optional<QUuid> sessionID;
    std::optional<QString> iss;
    std::optional<QString> aud = QStringLiteral("authenticated");
    // Seconds since 1970; a text stands in for a claim of the wrong type.
    std::optional<double> exp;
    std::optional<QString> expText;
};

// header.payload.signature, each piece URL-safe Base64 without padding; the signature is
// filler, as the check never reads it.
QString mintAccessToken(const MintedClaims& claims);
// The same with `payload` as the middle piece, written as given.
QString tokenWithPayload(const QString& payload);

} // namespace cantomelle::test
