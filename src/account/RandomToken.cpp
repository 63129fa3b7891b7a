/*
 * Draws random bytes from libsodium and writes them as unpadded URL-safe text; 32 bytes become 43
 * characters and 48 become 64.
 */
#include "account/RandomToken.h"

#include <sodium.h>

namespace cantomelle {

QString urlSafeBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool secureRandomAvailable()
{
    // Runs once per process, and a failure is remembered too. sodium_init returns 1 when already
    // initialised, which counts as success.
    static const bool opened = sodium_init() >= 0;
    return opened;
}

std::optional<QString> randomURLSafeToken(int byteCount)
{
    if (byteCount <= 0 || !secureRandomAvailable())
        return std::nullopt;
    QByteArray bytes(byteCount, Qt::Uninitialized);
    randombytes_buf(bytes.data(), std::size_t(bytes.size()));
    const QString token = urlSafeBase64(bytes);
    // Wipes the raw bytes; the returned text still holds the secret.
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    return token;
}

} // namespace cantomelle
