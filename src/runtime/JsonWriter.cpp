#include "runtime/JsonWriter.h"

#include "runtime/JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace cantomelle {

namespace jsonText {

namespace {

template <class Number> void appendNumber(QByteArray& out, Number n)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, end - buffer);
}

} // namespace

void appendInteger(QByteArray& out, std::int64_t n)
{
    appendNumber(out, n);
}

void appendInteger(QByteArray& out, std::uint64_t n)
{
    appendNumber(out, n);
}

bool appendReal(QByteArray& out, double d)
{
    if (!std::isfinite(d))
        return false;
    appendNumber(out, d);
    return true;
}

namespace {

// Whether any of the eight bytes at `p` is a control character, a quote, a backslash or, when
// asked, a slash: the classic tests for a byte below n and a byte equal to n, on a word.
bool anyNeedsEscape(const char* p, bool escapeSlashes)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const auto equalTo = [&](unsigned char c) { const std::uint64_t x = word ^ (ones * c); return (x - ones) & ~x & highs; };
    const std::uint64_t below = (word - ones * 0x20) & ~word & highs;
    return (below | equalTo('"') | equalTo('\\') | (escapeSlashes ? equalTo('/') : 0)) != 0;
}

} // namespace

void appendString(QByteArray& out, std::string_view s, bool escapeSlashes)
{
    // Bytes that need an escape: control characters, the quote and the backslash; the slash
    // only when asked. Runs of the rest are copied whole.
    static constexpr auto needsEscape = [] {
        std::array<bool, 256> table {};
        for (int c = 0; c < 0x20; ++c)
            table[c] = true;
        table['"'] = true;
        table['\\'] = true;
        return table;
    }();
    static const char* hex = "0123456789abcdef";
    out.append('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Eight bytes at a time while none of them needs an escape.
        while (i + 8 <= s.size() && !anyNeedsEscape(s.data() + i, escapeSlashes))
            i += 8;
        if (i == s.size())
            break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (!needsEscape[c] && (c != '/' || !escapeSlashes))
            continue;
        const char* escape = nullptr;
        switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '/': escape = "\\/"; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        default: break;
        }
        out.append(s.data() + run, qsizetype(i - run));
        run = i + 1;
        if (escape) {
            out.append(escape);
        } else {
            const char unicode[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(unicode, sizeof unicode);
        }
    }
    out.append(s.data() + run, qsizetype(s.size() - run));
    out.append('"');
}

} // namespace jsonText

namespace {

struct NonFiniteNumber {};

class Writer {
public:
    explicit Writer(JsonWriteOptions options) : m_options(options) {}

    void value(const Json& v, int depth)
    {
        switch (v.type()) {
        case Json::value_t::null: m_out.append("null"); break;
        case Json::value_t::boolean: m_out.append(v.get<bool>() ? "true" : "false"); break;
        case Json::value_t::number_integer: integer(v.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: integer(v.get<std::uint64_t>()); break;
        case Json::value_t::number_float: real(v.get<double>()); break;
        case Json::value_t::string: string(v.get_ref<const std::string&>()); break;
        case Json::value_t::array: array(v, depth); break;
        case Json::value_t::object: object(v, depth); break;
        case Json::value_t::binary:
        case Json::value_t::discarded: m_out.append("null"); break;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    template <class Int>
    void integer(Int n)
    {
        jsonText::appendInteger(m_out, n);
    }

    void real(double d)
    {
        if (!jsonText::appendReal(m_out, d))
            throw NonFiniteNumber{};
    }

    void string(const std::string& s) { jsonText::appendString(m_out, s, m_options.escapeSlashes); }

    void newline(int depth)
    {
        m_out.append('\n');
        m_out.append(QByteArray(depth * 2, ' '));
    }

    void array(const Json& v, int depth)
    {
        m_out.append('[');
        bool first = true;
        for (const auto& element : v) {
            if (!first)
                m_out.append(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            value(element, depth + 1);
        }
        if (m_options.pretty && !v.empty())
            newline(depth);
        m_out.append(']');
    }

    void object(const Json& v, int depth)
    {
        std::vector<std::pair<const std::string*, const Json*>> members;
        members.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it)
            members.emplace_back(&it.key(), &it.value());
        if (m_options.sortedKeys)
            std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });

        m_out.append('{');
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first)
                m_out.append(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            string(*key);
            m_out.append(m_options.pretty ? " : " : ":");
            value(*member, depth + 1);
        }
        if (m_options.pretty && !members.empty())
            newline(depth);
        m_out.append('}');
    }

    JsonWriteOptions m_options;
    QByteArray m_out;
};

} // namespace

Result<QByteArray, JsonWriteError> JsonWriter::write(const Json& value, JsonWriteOptions options)
{
    Writer writer(options);
    try {
        writer.value(value, 0);
    } catch (const NonFiniteNumber&) {
        return failure(JsonWriteError{QStringLiteral("The number is not finite and cannot be written as JSON.")});
    }
    return writer.take();
}

QByteArray JsonWriter::writeOrThrow(const Json& value, JsonWriteOptions options)
{
    auto bytes = write(value, options);
    if (!bytes)
        throw JsonEncodingError(bytes.error());
    return std::move(bytes).value();
}

} // namespace cantomelle
