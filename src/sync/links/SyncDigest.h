#pragma once

#include "runtime/Json.h"

#include <QByteArray>
#include <QString>

namespace cantomelle {

// Reviews compare digests across devices and builds, so the encoding is fixed: compact,
// keys sorted, forward slashes left unescaped.
QByteArray syncDigestEncoding(const Json& document);

// The sync digest: SHA-256 of the encoded document, 64 lower-case hexadecimal digits.
QString syncDigest(const Json& document);
// The digest of two documents encoded one right after the other.
QString syncDigest(const Json& first, const Json& second);

} // namespace cantomelle
