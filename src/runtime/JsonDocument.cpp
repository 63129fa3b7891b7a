#include "runtime/JsonDocument.h"

#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <optional>

namespace cantomelle {

struct JsonDocument::Parsed {
    simdjson::dom::document document;
};

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberCharacter(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// An integer literal that fits neither 64-bit type.
bool isOutOfRangeInteger(QByteArrayView token)
{
    const char* end = token.data() + token.size();
    for (char c : token) {
        if (c == '.' || c == 'e' || c == 'E')
            return false;
    }
    std::from_chars_result result;
    if (token.startsWith('-')) {
        std::int64_t value;
        result = std::from_chars(token.data(), end, value);
    } else {
        std::uint64_t value;
        result = std::from_chars(token.data(), end, value);
    }
    return result.ec == std::errc::result_out_of_range && result.ptr == end;
}

// The parser refuses integers beyond 64 bits, which JSON allows and which read as doubles:
// the same text with each such integer given a zero fraction, or none when there is none.
std::optional<QByteArray> withWideIntegersAsFractions(QByteArrayView text)
{
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            ++i;
        } else if (isDigit(c) || c == '-') {
            qsizetype end = i + 1;
            while (end < text.size() && isNumberCharacter(text[end]))
                ++end;
            if (isOutOfRangeInteger(text.sliced(i, end - i))) {
                out.append(text.sliced(copied, end - copied));
                out.append(".0");
                copied = end;
            }
            i = end;
        } else {
            ++i;
        }
    }
    if (copied == 0)
        return std::nullopt;
    out.append(text.sliced(copied));
    return out;
}

// The parser reads a little past the end of the text: `bytes` is extended for it in place.
simdjson::error_code parseInto(simdjson::dom::document& document, QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bytes.resize(size + qsizetype(simdjson::SIMDJSON_PADDING), ' ');
    simdjson::dom::parser parser;
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + start;
    const simdjson::error_code error
        = parser.parse_into_document(document, text, std::size_t(size - start), false).error();
    bytes.resize(size);
    return error;
}

} // namespace

Result<JsonDocument, JsonParseError> JsonDocument::parse(QByteArray bytes, const JsonLimits& limits)
{
    if (limits != JsonLimits {}) {
        if (std::optional<QString> broken = brokenJsonLimit(bytes, limits))
            return failure(JsonParseError { *broken });
    }
    auto parsed = std::make_unique<Parsed>();
    simdjson::error_code error = parseInto(parsed->document, bytes);
    // The tree parser reads a NUL byte as the end of the text: a file padded with zeros reads.
    if (error != simdjson::SUCCESS) {
        if (const qsizetype end = bytes.indexOf('\0'); end >= 0) {
            bytes.truncate(end);
            error = parseInto(parsed->document, bytes);
        }
    }
    if (error == simdjson::NUMBER_ERROR) {
        if (auto widened = withWideIntegersAsFractions(bytes)) {
            bytes = {};
            error = parseInto(parsed->document, *widened);
        }
    }
    if (error != simdjson::SUCCESS)
        return failure(JsonParseError { QString::fromUtf8(simdjson::error_message(error)) });
    return JsonDocument(std::move(parsed));
}

JsonDocument::JsonDocument(std::unique_ptr<Parsed> parsed) : m_parsed(std::move(parsed))
{
}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() const
{
    return JsonValue(m_parsed->document.root(), nullptr);
}

} // namespace cantomelle
