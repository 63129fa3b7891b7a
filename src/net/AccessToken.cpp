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

} // namespace cantomelle
