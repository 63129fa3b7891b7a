#include "runtime/Json.h"

namespace cantomelle {

namespace {

// As deep as JsonDocument reads: a tree nested deeper overflows the stack when it is copied,
// compared or written, all of which recurse.
constexpr int kDeepestNesting = 1024;

struct NestedTooDeep { };

} // namespace

Result<Json, JsonParseError> parseJson(const QByteArray& bytes)
{
    const Json::parser_callback_t bounded = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kDeepestNesting)
            throw NestedTooDeep {};
        return true;
    };
    try {
        return Json::parse(bytes.begin(), bytes.end(), bounded);
    } catch (const Json::exception& e) {
        return failure(JsonParseError{QString::fromUtf8(e.what())});
    } catch (const NestedTooDeep&) {
        return failure(JsonParseError{QStringLiteral("nested deeper than %1 levels").arg(kDeepestNesting)});
    }
}

} // namespace cantomelle
