#include "updates/StrictBase64.h"

namespace cantomelle {

std::optional<QByteArray> decodeStrictBase64(const QString& text)
{
    // Qt accepts unpadded text, which the standard form never is.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace cantomelle
