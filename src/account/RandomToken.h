#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// Base64 with "-" for "+", "_" for "/" and no "=".
QString urlSafeBase64(const QByteArray& bytes);

// `byteCount` bytes of the system's secure random source, written URL-safe; nothing when
// the source could not be opened.
std::optional<QString> randomURLSafeToken(int byteCount);

// The source opened; without it no sign-in value can be made.
bool secureRandomAvailable();

} // namespace cantomelle
