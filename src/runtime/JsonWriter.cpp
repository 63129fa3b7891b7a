/*
 * Turns values into JSON text. The jsonText functions append single strings and numbers to a byte
 * array, and Writer walks a tree recursively, putting brackets, commas and indentation around
 * them. Strings are written through a raw pointer into room made for the worst case, which is then
 * trimmed, with fast paths that take eight plain characters at a time. A non-finite number leaves
 * the recursion as a private exception, which JsonWriter::write turns into an error result and
 * writeOrThrow into a JsonEncodingError.
 */
#include "runtime/JsonWriter.h"

#include "runtime/JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cantomelle {

namespace jsonText {

namespace {

template <class Number> void appendNumber(QByteArray& out, Number n)
{
    // Enough for a 64-bit integer and for the longest shortest-form double, such as
    // -2.2250738585072014e-308 with 24 characters, so `ec` needs no test.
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
    // JSON has no form for NaN or the infinities. The test comes first so that `out` stays
    // untouched.
    if (!std::isfinite(d))
        return false;
    // The shortest digits that read back as the same double; a whole number gets no fraction, so
    // 1.0 is written as 1.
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
    // memcpy because `p` may have any alignment.
    std::memcpy(&word, p, sizeof word);
    // The XOR turns a matching byte into 0, and subtracting 1 then sets its top bit. The borrow
    // can also mark the byte above a real match, which does no harm since only yes or no is asked.
    const auto equalTo = [&](unsigned char c) { const std::uint64_t x = word ^ (ones * c); return (x - ones) & ~x & highs; };
    // 0x1F - 0x20 gives 0xFF, top bit set; 0x41 - 0x20 gives 0x21, not set. `~word` drops bytes
    // from 0x80 up, so multi-byte UTF-8 does not leave the fast path.
    const std::uint64_t below = (word - ones * 0x20) & ~word & highs;
    return (below | equalTo('"') | equalTo('\\') | (escapeSlashes ? equalTo('/') : 0)) != 0;
}

} // namespace

namespace {

// Control characters, the quote and the backslash; the slash only when asked.
bool needsEscape(unsigned char c, bool escapeSlashes)
{
    return c < 0x20 || c == '"' || c == '\\' || (c == '/' && escapeSlashes);
}

// Writes the escape of a byte that needs one; at most six bytes.
char* writeEscape(char* out, unsigned char c)
{
    static const char* hex = "0123456789abcdef";
    char letter = 0;
    switch (c) {
    case '"': letter = '"'; break;
    case '\\': letter = '\\'; break;
    case '/': letter = '/'; break;
    case '\b': letter = 'b'; break;
    case '\f': letter = 'f'; break;
    case '\n': letter = 'n'; break;
    case '\r': letter = 'r'; break;
    case '\t': letter = 't'; break;
    default: break;
    }
    *out++ = '\\';
    if (letter) {
        *out++ = letter;
        return out;
    }
    const char unicode[] = { 'u', '0', '0', hex[c >> 4], hex[c & 0xF] };
    std::memcpy(out, unicode, sizeof unicode);
    return out + sizeof unicode;
}

// Room for `most` more bytes at the end of `out`; `finish` gives back what was not used.
char* room(QByteArray& out, qsizetype most)
{
    const qsizetype size = out.size();
    // Grows the size, not just the capacity, since the caller writes through the pointer. That
    // pointer is good only until `out` changes again.
    out.resize(size + most);
    return out.data() + size;
}

void finish(QByteArray& out, const char* end)
{
    // `end` must point into the buffer that room() returned.
    out.truncate(end - out.constData());
}

// Writes the eight UTF-16 units at `units` to `out` as bytes when all of them are ASCII with
// nothing to escape, and tells whether it did.
bool asciiWithoutEscapes(const char16_t* units, char* out, bool escapeSlashes)
{
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // Every unit below 0x80.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128())) != 0xFFFF)
        return false;
    // With every unit below 0x80 the saturating pack changes no value; the low and high halves
    // hold the same eight bytes.
    const __m128i bytes = _mm_packus_epi16(v, v);
    __m128i bad = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    // A signed comparison, correct only because the test above has ruled out bytes with the top
    // bit set.
    bad = _mm_or_si128(bad, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
    if (escapeSlashes)
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')));
    if ((_mm_movemask_epi8(bad) & 0xFF) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    return true;
#else
    std::uint64_t halves[2];
    std::memcpy(halves, units, sizeof halves);
    // The mask keeps bits 7 to 15 of each unit; they must be clear in all eight.
    if (((halves[0] | halves[1]) & 0xFF80FF80FF80FF80ULL) != 0)
        return false;
    char bytes[8];
    for (int k = 0; k < 8; ++k)
        bytes[k] = char(units[k]);
    if (anyNeedsEscape(bytes, escapeSlashes))
        return false;
    std::memcpy(out, bytes, sizeof bytes);
    return true;
#endif
}

} // namespace

// Bytes from 0x80 up are copied unchecked, so `s` must already be valid UTF-8 for the output to be
// valid.
void appendString(QByteArray& out, std::string_view s, bool escapeSlashes)
{
    // Six bytes for the longest escape and two for the quotes, so the loop needs no bounds checks:
    // "ab" gets 14 bytes and uses 4.
    char* p = room(out, qsizetype(s.size()) * 6 + 2);
    *p++ = '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // Eight bytes at a time while none of them needs an escape.
        if (i + 8 <= s.size() && !anyNeedsEscape(s.data() + i, escapeSlashes)) {
            std::memcpy(p, s.data() + i, 8);
            p += 8;
            i += 8;
            continue;
        }
        // One byte goes the slow way, then the fast path is tried again from the next.
        const auto c = static_cast<unsigned char>(s[i++]);
        if (needsEscape(c, escapeSlashes))
            p = writeEscape(p, c);
        else
            *p++ = char(c);
    }
    *p++ = '"';
    finish(out, p);
}

void appendString(QByteArray& out, QStringView text, bool escapeSlashes)
{
    // Kept so that the fallback below can drop all that was written for this text.
    const qsizetype start = out.size();
    // Six bytes per unit suffice: an escape takes at most six, another unit at most three, and a
    // surrogate pair four for two units.
    char* p = room(out, text.size() * 6 + 2);
    *p++ = '"';
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Eight units at a time while they are ASCII with nothing to escape.
        while (i + 8 <= n && asciiWithoutEscapes(units + i, p, escapeSlashes)) {
            p += 8;
            i += 8;
        }
        // The inner loop can consume the last units, and units[i] would then lie past the end.
        if (i == n)
            break;
        const char32_t u = units[i];
        if (u < 0x80) {
            if (needsEscape(static_cast<unsigned char>(u), escapeSlashes))
                p = writeEscape(p, static_cast<unsigned char>(u));
            else
                *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            // The increment consumes the low half of the pair. D83D DE00 gives U+1F600, written as
            // F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), units[++i]);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            // An unpaired surrogate: whatever QString makes of it, as a tree's text would be.
            out.truncate(start);
            // The opening quote went with the truncation, so the byte overload writes the whole
            // string anew. `p` must not be used after this.
            const QByteArray utf8 = text.toUtf8();
            appendString(out, std::string_view(utf8.constData(), std::size_t(utf8.size())), escapeSlashes);
            return;
        }
    }
    *p++ = '"';
    finish(out, p);
}

} // namespace jsonText

namespace {

// Unwinds from any depth of the tree; JsonWriter::write catches it.
struct NonFiniteNumber {};

class Writer {
public:
    explicit Writer(JsonWriteOptions options) : m_options(options) {}

    // array() and object() call back here for each child with depth + 1, so stack use grows with
    // the nesting of the tree.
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
        // Neither has a JSON form, so both come out as null instead of failing.
        case Json::value_t::binary:
        case Json::value_t::discarded: m_out.append("null"); break;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    // A template so that the argument keeps its signedness and picks the matching overload;
    // unsigned values above the signed range stay intact.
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
        // Depth 2 gives four spaces.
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
        // An empty array stays [] in the pretty form; otherwise the closing bracket gets its own
        // line at the outer depth.
        if (m_options.pretty && !v.empty())
            newline(depth);
        m_out.append(']');
    }

    void object(const Json& v, int depth)
    {
        // Pointers into the tree, so sorting moves no keys or values.
        std::vector<std::pair<const std::string*, const Json*>> members;
        members.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it)
            members.emplace_back(&it.key(), &it.value());
        // std::string compares bytes as unsigned: "B" comes before "a", and "é" after "z".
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
        // The partly filled buffer is discarded with the writer, so the caller gets the full text
        // or an error.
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
