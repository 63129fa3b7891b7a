#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// Standard base64 as the feed and the settings write it: padded to a multiple of four, no
// line breaks, no spaces, no URL-safe letters; anything else does not decode.
std::optional<QByteArray> decodeStrictBase64(const QString& text);

} // namespace cantomelle
