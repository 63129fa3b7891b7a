/*
 * Checks the form of access tokens and decodes single pieces of them; neither function verifies a
 * signature.
 */
#include "net/AccessToken.h"

#include <QByteArray>

namespace cantomelle {

namespace {

bool tokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

} // namespace

bool isUsableAccessToken(const QString& token)
{
    const QByteArray bytes = token.toUtf8();
    if (bytes.size() < 20 || bytes.size() > 8192)
        return false;
    for (const char c : bytes) {
        if (!tokenCharacter(c))
            return false;
    }
    return true;
}

std::optional<QByteArray> decodeTokenPiece(QStringView piece)
{
    if (piece.size() % 4 == 1)
        return std::nullopt;
    // Characters outside Latin-1 turn into "?", which the strict decoding below rejects.
    QByteArray base64 = piece.toLatin1();
    base64.replace('-', '+').replace('_', '/');
    // Six characters get two "=", seven get one; the outer modulo keeps eight from getting four.
    base64.append(QByteArray((4 - base64.size() % 4) % 4, '='));
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace cantomelle
