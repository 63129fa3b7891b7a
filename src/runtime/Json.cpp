#include "runtime/Json.h"

namespace cantomelle {

Result<Json, JsonParseError> parseJson(const QByteArray& bytes)
{
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        return failure(JsonParseError{QString::fromUtf8(e.what())});
    }
}

} // namespace cantomelle
