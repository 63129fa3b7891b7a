#pragma once

#include "runtime/Json.h"
#include "runtime/JsonValue.h"

#include <QUuid>

#include <concepts>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace cantomelle {

// A document that does not decode. It names the key (a dotted path) where decoding failed.
class JsonDecodingError : public std::runtime_error {
public:
    enum class Kind { missingKey, wrongType, invalidValue };

    JsonDecodingError(Kind kind, QString key, const QString& detail);

    Kind kind() const { return m_kind; }
    const QString& key() const { return m_key; }
    // The same error seen from an enclosing value: `outer.key`.
    JsonDecodingError nestedIn(const QString& outer) const;

private:
    Kind m_kind;
    QString m_key;
    QString m_detail;
};

// Canonical 36-character upper-case form.
QString uuidString(const QUuid& id);
// Accepts the 36-character hyphenated form in either case and nothing else.
std::optional<QUuid> parseUuid(const QString& text);

// Strict reads of one JSON object: a missing or null required key, a wrong type or an
// invalid value throws JsonDecodingError; optional keys read as absent when missing or null.
// When a key occurs more than once, the last one counts.
class JsonObjectReader {
public:
    explicit JsonObjectReader(JsonValue value);

    bool has(std::string_view key) const;
    const JsonValue& raw() const { return m_object; }

    QString string(std::string_view key) const;
    std::optional<QString> optionalString(std::string_view key) const;
    // The string's own UTF-8, valid while its document lives.
    std::string_view utf8String(std::string_view key) const;
    double number(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    qint64 integer(std::string_view key) const;
    std::optional<qint64> optionalInteger(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;
    QUuid uuid(std::string_view key) const;
    std::optional<QUuid> optionalUuid(std::string_view key) const;
    // Dates are seconds since 2001-01-01 00:00:00 UTC.
    double date(std::string_view key) const { return number(key); }
    std::optional<double> optionalDate(std::string_view key) const { return optionalNumber(key); }

    // An array of strings; any other element fails the whole.
    std::vector<QString> strings(std::string_view key) const;

    JsonValue object(std::string_view key) const;
    std::optional<JsonValue> optionalObject(std::string_view key) const;
    JsonValue array(std::string_view key) const;
    std::optional<JsonValue> optionalArray(std::string_view key) const;

    // Decodes a nested value, prefixing the key to any error it raises.
    template <class Decode>
    auto decode(std::string_view key, Decode&& decodeValue) const
    {
        return decodeNested(required(key), key, decodeValue);
    }

    // The same for an optional value: absent when the key is missing or null.
    template <class Decode>
    auto optionalDecode(std::string_view key, Decode&& decodeValue) const
        -> std::optional<std::decay_t<decltype(decodeValue(std::declval<const JsonValue&>()))>>
    {
        const std::optional<JsonValue> v = optional(key);
        if (!v)
            return std::nullopt;
        return decodeNested(*v, key, decodeValue);
    }

    // Decodes each element of an array under `key`; any failing element fails the whole.
    template <class T, class Decode>
    std::vector<T> list(std::string_view key, Decode&& decodeElement) const
    {
        return decodeList<T>(array(key), keyName(key), decodeElement);
    }

    template <class T, class Decode>
    static std::vector<T> decodeList(const JsonValue& array, const QString& name, Decode&& decodeElement)
    {
        std::vector<T> out;
        out.reserve(array.size());
        std::size_t i = 0;
        for (const JsonValue element : array) {
            try {
                out.push_back(decodeElement(element));
            } catch (const JsonDecodingError& e) {
                throw e.nestedIn(name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
            }
            ++i;
        }
        return out;
    }

    static QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

private:
    template <class Decode>
    static auto decodeNested(const JsonValue& value, std::string_view key, Decode&& decodeValue)
    {
        try {
            return decodeValue(value);
        } catch (const JsonDecodingError& e) {
            throw e.nestedIn(keyName(key));
        }
    }

    JsonValue required(std::string_view key) const;
    std::optional<JsonValue> optional(std::string_view key) const;

    JsonValue m_object;
    JsonValue::MemberIndex m_members;
};

// Encoding helpers for the same conventions: absent optionals are left out.
inline void putOptional(Json& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = value->toStdString();
}

template <class Number>
    requires std::is_arithmetic_v<Number>
void putOptional(Json& object, const char* key, const std::optional<Number>& value)
{
    if (value)
        object[key] = *value;
}

inline void putOptional(Json& object, const char* key, const std::optional<QUuid>& value)
{
    if (value)
        object[key] = uuidString(*value).toStdString();
}

// A record that encodes itself.
template <class T>
    requires requires(const T& t) { { t.toJson() } -> std::convertible_to<Json>; }
void putOptional(Json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = value->toJson();
}

inline Json toJson(const QUuid& id)
{
    return Json(uuidString(id).toStdString());
}

// A JSON array of the encoded items of any list, in order.
template <class Items, class Encode>
Json jsonArray(const Items& items, Encode&& encode)
{
    Json out = Json::array();
    for (const auto& item : items)
        out.push_back(encode(item));
    return out;
}

template <class T>
Json jsonArray(const std::vector<T>& items)
{
    return jsonArray(items, [](const T& item) { return item.toJson(); });
}

inline Json jsonArray(const std::vector<QString>& texts)
{
    return jsonArray(texts, [](const QString& text) { return toJson(text); });
}

} // namespace cantomelle
