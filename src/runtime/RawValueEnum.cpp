/*
 * Holds the parts of the raw-value templates that do not depend on the enumeration: one string
 * comparison and the two decoding errors.
 */
#include "runtime/RawValueEnum.h"

#include <QAnyStringView>
#include <QUtf8StringView>

namespace cantomelle {

bool rawValueMatches(QStringView raw, std::string_view name)
{
    // Compares UTF-16 with UTF-8 without converting either into a new string.
    return QAnyStringView::equal(raw, QUtf8StringView(name.data(), qsizetype(name.size())));
}

JsonDecodingError unknownRawValueInKey(std::string_view key)
{
    return JsonDecodingError(JsonDecodingError::Kind::invalidValue, JsonObjectReader::keyName(key),
        QStringLiteral("not one of the known names"));
}

JsonDecodingError unknownRawValueInJson(const JsonValue& json)
{
    // A number gives wrongType, while an unlisted string gives invalidValue with its text quoted.
    if (!json.isString())
        return JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected a string"));
    return JsonDecodingError(
        JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("unknown case \"%1\"").arg(json.string()));
}

} // namespace cantomelle
