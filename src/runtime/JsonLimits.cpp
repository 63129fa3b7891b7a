#include "runtime/JsonLimits.h"

#include <cstring>
#include <vector>

namespace cantomelle {

namespace {

// What the parser keeps of a text (simdjson's document): a tape of 8-byte words, two for each
// array, object and number and one for each other value, and each string copied behind a
// 4-byte length with a closing NUL; while it parses, a 4-byte index of every structural
// character and value.
constexpr std::size_t kWord = 8;
constexpr std::size_t kIndexEntry = 4;
constexpr std::size_t kStringOverhead = 5;

bool endsToken(char c)
{
    return c == ',' || c == ':' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"'
        || c == '[' || c == '{';
}

class Scan {
public:
    Scan(QByteArrayView text, const JsonLimits& limits) : m_text(text), m_limits(limits) { }

    std::optional<QString> run()
    {
        // The root's own two words.
        m_parsed = 2 * kWord;
        const char* const begin = m_text.data();
        const char* const end = begin + m_text.size();
        const char* p = begin;
        while (p < end) {
            const char c = *p;
            switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                ++p;
                continue;
            case '"':
                p = string(p + 1, end);
                break;
            case '{':
            case '[':
                value(2 * kWord);
                if (int(m_elements.size()) >= m_limits.maxDepth)
                    return QStringLiteral("nested deeper than %1 levels").arg(m_limits.maxDepth);
                m_elements.push_back(0);
                ++p;
                break;
            case '}':
            case ']':
                m_parsed += kIndexEntry;
                if (!m_elements.empty())
                    m_elements.pop_back();
                ++p;
                break;
            case ',':
                m_parsed += kIndexEntry;
                if (!m_elements.empty() && ++m_elements.back() > m_limits.maxElements)
                    return QStringLiteral("more than %1 elements in one array or object").arg(m_limits.maxElements);
                ++p;
                break;
            case ':':
                m_parsed += kIndexEntry;
                ++p;
                break;
            default: {
                // A number or a literal: true, false and null take one word, numbers two.
                value(c == 't' || c == 'f' || c == 'n' ? kWord : 2 * kWord);
                ++p;
                while (p < end && !endsToken(*p))
                    ++p;
                break;
            }
            }
            if (m_parsed > m_limits.maxParsedBytes)
                return QStringLiteral("more values than %1 bytes of text can hold").arg(m_text.size());
        }
        if (!m_elements.empty() && m_elements.back() > m_limits.maxElements)
            return QStringLiteral("more than %1 elements in one array or object").arg(m_limits.maxElements);
        return std::nullopt;
    }

private:
    // A value starts in the open container: its first makes the count one, each comma adds one.
    void value(std::size_t words)
    {
        m_parsed += words + kIndexEntry;
        if (!m_elements.empty() && m_elements.back() == 0)
            m_elements.back() = 1;
    }

    // After the opening quote; returns the position after the closing one.
    const char* string(const char* p, const char* end)
    {
        const char* const start = p;
        while (p < end) {
            const void* quote = std::memchr(p, '"', std::size_t(end - p));
            if (!quote) {
                p = end;
                break;
            }
            const char* q = static_cast<const char*>(quote);
            std::size_t backslashes = 0;
            for (const char* b = q; b > start && b[-1] == '\\'; --b)
                ++backslashes;
            p = q + 1;
            if (backslashes % 2 == 0)
                break;
        }
        value(kWord);
        m_parsed += kStringOverhead + std::size_t(p - start);
        return p;
    }

    QByteArrayView m_text;
    const JsonLimits& m_limits;
    // Per open container, its elements so far.
    std::vector<std::size_t> m_elements;
    std::size_t m_parsed = 0;
};

} // namespace

std::optional<QString> brokenJsonLimit(QByteArrayView text, const JsonLimits& limits)
{
    return Scan(text, limits).run();
}

} // namespace cantomelle
