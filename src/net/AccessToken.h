#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// A bearer token the backend may have issued: 20 to 8,192 UTF-8 bytes of ASCII letters,
// digits, ".", "_" and "-". Anything else is never sent.
bool isUsableAccessToken(const QString& token);

// The bytes of one URL-safe Base64 piece of a token, padded with "=" to a multiple of four and
// decoded strictly; none when it is no such piece (4k+1 characters never are).
std::optional<QByteArray> decodeTokenPiece(QStringView piece);

} // namespace cantomelle
