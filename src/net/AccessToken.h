#pragma once

#include <QString>

namespace cantomelle {

// A bearer token the backend may have issued: 20 to 8,192 UTF-8 bytes of ASCII letters,
// digits, ".", "_" and "-". Anything else is never sent.
bool isUsableAccessToken(const QString& token);

} // namespace cantomelle
