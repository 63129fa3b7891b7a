/*
 * Finds the byte ranges of one top-level array's elements in a single forward pass, without
 * building any values. arrayElementSpans walks the members of the outer object and hands the
 * wanted array to elementSpans; both move the same JsonSkipper, so each step starts where the last
 * one stopped. Failure to follow the text at any point ends the search with nullopt.
 */
#include "runtime/JsonElementSpans.h"

#include <cstring>

namespace cantomelle {

namespace {

// Steps over the values of a JSON text without checking them: never past its end, whatever it holds.
class JsonSkipper {
public:
    explicit JsonSkipper(QByteArrayView text) : m_begin(text.data()), m_at(text.data()), m_end(text.data() + text.size())
    {
    }

    qint64 offset() const { return m_at - m_begin; }
    bool atEnd() const { return m_at == m_end; }
    // Neither next() nor step() checks the bounds, so callers must rule out atEnd() first.
    char next() const { return *m_at; }
    void step() { ++m_at; }

    void skipPrefix(QByteArrayView prefix)
    {
        if (QByteArrayView(m_at, m_end - m_at).startsWith(prefix))
            m_at += prefix.size();
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    // At the opening quote; afterwards just past the closing one.
    bool skipString()
    {
        ++m_at;
        for (;;) {
            const auto* quote = static_cast<const char*>(std::memchr(m_at, '"', std::size_t(m_end - m_at)));
            if (!quote)
                return false;
            const char* escapes = quote;
            while (escapes > m_at && escapes[-1] == '\\')
                --escapes;
            m_at = quote + 1;
            if ((quote - escapes) % 2 == 0)
                return true;
        }
    }

    bool skipValue()
    {
        if (m_at == m_end)
            return false;
        if (*m_at == '"')
            return skipString();
        if (*m_at == '{' || *m_at == '[')
            return skipNested();
        // A number or a literal runs up to the next separator.
        while (m_at != m_end && !isSeparator(*m_at))
            ++m_at;
        return true;
    }

private:
    static bool isSeparator(char c)
    {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }

    // Counts depth in a loop instead of recursing, so deep nesting uses no stack. Strings are
    // skipped whole to keep their brackets out of the count: [1,[2],"]"] goes through depths 1, 2,
    // 1 and 0. The two bracket kinds share one counter and are not matched against each other.
    bool skipNested()
    {
        int depth = 0;
        while (m_at != m_end) {
            const char c = *m_at;
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
};

// Expects to stand on the opening bracket and stops just past the closing one. Offsets count from
// the start of the text, byte-order mark included: {"a":[10, "x"]} gives start 6 with length 2 and
// start 10 with length 3.
std::optional<std::vector<ByteSpan>> elementSpans(JsonSkipper& json)
{
    std::vector<ByteSpan> spans;
    json.step();
    json.skipSpace();
    if (!json.atEnd() && json.next() == ']') {
        json.step();
        return spans;
    }
    for (;;) {
        const qint64 start = json.offset();
        if (!json.skipValue())
            return std::nullopt;
        // Taken before the following space is skipped, so the span ends with the value itself.
        spans.push_back(ByteSpan { start, json.offset() - start });
        json.skipSpace();
        if (json.atEnd())
            return std::nullopt;
        const char separator = json.next();
        json.step();
        if (separator == ']')
            return spans;
        if (separator != ',')
            return std::nullopt;
        json.skipSpace();
    }
}

} // namespace

std::optional<std::vector<ByteSpan>> arrayElementSpans(QByteArrayView text, std::string_view name)
{
    JsonSkipper json(text);
    json.skipPrefix("\xEF\xBB\xBF");
    json.skipSpace();
    if (json.atEnd() || json.next() != '{')
        return std::nullopt;
    json.step();
    // Stays empty until the name is met with an array; an empty array gives an empty list, which
    // differs from nullopt.
    std::optional<std::vector<ByteSpan>> found;
    for (;;) {
        json.skipSpace();
        if (json.atEnd())
            return std::nullopt;
        if (json.next() == '}')
            return found;
        if (json.next() != '"')
            return std::nullopt;
        const qint64 keyStart = json.offset() + 1;
        if (!json.skipString())
            return std::nullopt;
        const QByteArrayView key = text.sliced(keyStart, json.offset() - 1 - keyStart);
        // An escaped name may spell `name` another way: the reader's choice cannot be told.
        if (key.contains('\\'))
            return std::nullopt;
        json.skipSpace();
        if (json.atEnd() || json.next() != ':')
            return std::nullopt;
        json.step();
        json.skipSpace();
        const bool wanted = key == QByteArrayView(name.data(), qsizetype(name.size()));
        if (wanted && !json.atEnd() && json.next() == '[') {
            found = elementSpans(json);
            if (!found)
                return std::nullopt;
        } else {
            // A later member of the same name replaces an earlier one even when it is no array, so
            // spans already found are dropped.
            if (wanted)
                found.reset();
            if (!json.skipValue())
                return std::nullopt;
        }
        json.skipSpace();
        if (json.atEnd())
            return std::nullopt;
        // A closing brace is left in place for the top of the loop, which returns the result
        // there.
        if (json.next() == ',')
            json.step();
        else if (json.next() != '}')
            return std::nullopt;
    }
}

} // namespace cantomelle
