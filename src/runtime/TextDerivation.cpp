#include "runtime/TextDerivation.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cantomelle {

namespace {

// A step is one byte: its kind in the top two bits, its length less one below; an insert's
// bytes follow it.
enum Kind : quint8 { copy = 0, lower = 1, skip = 2, insert = 3 };
constexpr qsizetype kLongestStep = 64;
// How far apart the texts may drift before they are taken as unrelated: a few bytes of
// punctuation or a word dropped by cleanup, a spoken number or filler it rewrote.
constexpr qsizetype kSkipReach = 8;
constexpr qsizetype kInsertReach = 24;
// Bytes that must agree again after a difference.
constexpr qsizetype kAgreement = 4;

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

#ifdef __SSE2__
__m128i lowered(__m128i bytes)
{
    // Signed compares leave every byte from 0x80 up out of the range.
    const __m128i upper
        = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}
#endif

// A search reads every text it finds held as steps, so the common step goes sixteen bytes
// at a time.
void lowerAscii(const char* from, char* to, qsizetype length)
{
    qsizetype k = 0;
#ifdef __SSE2__
    for (; k + 16 <= length; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), lowered(bytes));
    }
#endif
    for (; k < length; ++k)
        to[k] = asciiLower(from[k]);
}

bool lowers(char from, char to)
{
    return asciiLower(from) == to;
}

// How many bytes from the start continue a run of `kind` (copy or lower): the long
// stretches between two differences go sixteen bytes at a time.
qsizetype agreeingRun(Kind kind, QByteArrayView base, QByteArrayView text)
{
    const qsizetype most = std::min(base.size(), text.size());
    qsizetype k = 0;
#ifdef __SSE2__
    for (; k + 16 <= most; k += 16) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base.data() + k));
        const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k));
        const __m128i made = kind == lower ? lowered(from) : from;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(made, to)) != 0xffff)
            break;
    }
#endif
    for (; k < most; ++k) {
        if (kind == lower ? !lowers(base[k], text[k]) : base[k] != text[k])
            break;
    }
    return k;
}

class StepWriter {
public:
    explicit StepWriter(TextDerivation::Steps& steps) : m_steps(steps) { m_steps.clear(); }

    void run(Kind kind, qsizetype length)
    {
        while (length > 0) {
            const qsizetype part = std::min(length, kLongestStep);
            m_steps.append(char(kind << 6 | (part - 1)));
            length -= part;
        }
    }

    void inserted(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const qsizetype part = std::min(bytes.size(), kLongestStep);
            m_steps.append(char(insert << 6 | (part - 1)));
            m_steps.append(bytes.data(), part);
            bytes = bytes.sliced(part);
        }
    }

private:
    TextDerivation::Steps& m_steps;
};

// Walks the steps; `visit(kind, base offset, length, inserted bytes)`.
template <class Visit> bool walk(QByteArrayView base, QByteArrayView steps, Visit visit)
{
    qsizetype at = 0;
    for (qsizetype s = 0; s < steps.size();) {
        const auto byte = quint8(steps[s++]);
        const Kind kind = Kind(byte >> 6);
        const qsizetype length = (byte & 0x3f) + 1;
        if (kind == insert) {
            if (s + length > steps.size())
                return false;
            visit(kind, at, length, steps.data() + s);
            s += length;
            continue;
        }
        if (at + length > base.size())
            return false;
        if (kind != skip)
            visit(kind, at, length, nullptr);
        at += length;
    }
    return true;
}

bool rebuildsExactly(QByteArrayView base, QByteArrayView steps, QByteArrayView text)
{
    if (!walk(base, steps, [](Kind, qsizetype, qsizetype, const char*) { })
        || TextDerivation::rebuiltSize(steps) != text.size())
        return false;
    QVarLengthArray<char, 1024> made(text.size());
    TextDerivation::rebuildInto(base, steps, made.data());
    return std::memcmp(made.data(), text.data(), size_t(text.size())) == 0;
}

} // namespace

bool TextDerivation::describe(QByteArrayView base, QByteArrayView text, Steps& steps)
{
    StepWriter writer(steps);
    const qsizetype worthIt = text.size() / 2;
    // Every comparison counts against one budget, so no pair of texts costs more than a
    // few passes over them.
    qsizetype budget = 16 * (base.size() + text.size()) + 4096;
    int misses = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    Kind kind = copy;
    qsizetype length = 0;
    const auto agrees = [&](qsizetype p, qsizetype q) {
        const qsizetype needed = std::min(kAgreement, text.size() - q);
        if (p + needed > base.size())
            return false;
        for (qsizetype k = 0; k < needed; ++k) {
            --budget;
            if (!lowers(base[p + k], text[q + k]) && base[p + k] != text[q + k])
                return false;
        }
        return true;
    };
    while (j < text.size()) {
        if (steps.size() > worthIt || budget < 0)
            return false;
        if (length > 0) {
            const qsizetype agreeing = agreeingRun(kind, base.sliced(i), text.sliced(j));
            length += agreeing;
            i += agreeing;
            j += agreeing;
            budget -= agreeing / 16;
            if (j >= text.size())
                break;
        }
        if (i < base.size()) {
            const char b = base[i];
            const char t = text[j];
            const bool sameByte = b == t;
            const bool lowersTo = lowers(b, t);
            if (sameByte || lowersTo) {
                // A lower-case run goes on through bytes that are the same either way.
                const Kind next = (kind == lower && length > 0 && lowersTo) || !sameByte ? lower : copy;
                if (next != kind) {
                    writer.run(kind, length);
                    kind = next;
                    length = 0;
                }
                ++length;
                ++i;
                ++j;
                --budget;
                continue;
            }
        }
        writer.run(kind, length);
        length = 0;
        if (i >= base.size()) {
            writer.inserted(text.sliced(j));
            break;
        }
        // The nearest place where the texts agree again: skip `a` bytes of the base, insert
        // `b` of the text.
        bool found = false;
        for (qsizetype d = 1; d <= kSkipReach + kInsertReach && !found; ++d) {
            for (qsizetype a = std::max<qsizetype>(0, d - kInsertReach); a <= std::min(d, kSkipReach) && !found; ++a) {
                const qsizetype b = d - a;
                if (j + b > text.size())
                    continue;
                if (agrees(i + a, j + b)) {
                    writer.run(skip, a);
                    writer.inserted(text.sliced(j, b));
                    i += a;
                    j += b;
                    found = true;
                }
            }
        }
        if (!found) {
            if (++misses > 2)
                return false;
            writer.inserted(text.sliced(j, 1));
            ++j;
        }
    }
    writer.run(kind, length);
    return steps.size() <= worthIt && rebuildsExactly(base, QByteArrayView(steps.data(), steps.size()), text);
}

qsizetype TextDerivation::rebuiltSize(QByteArrayView steps)
{
    qsizetype size = 0;
    for (qsizetype s = 0; s < steps.size();) {
        const auto byte = quint8(steps[s++]);
        const qsizetype length = (byte & 0x3f) + 1;
        if (Kind(byte >> 6) != skip)
            size += length;
        if (Kind(byte >> 6) == insert)
            s += length;
    }
    return size;
}

void TextDerivation::rebuildInto(QByteArrayView base, QByteArrayView steps, char* out)
{
    [[maybe_unused]] const char* const end = out + rebuiltSize(steps);
    walk(base, steps, [&](Kind kind, qsizetype at, qsizetype length, const char* bytes) {
        Q_ASSERT(out + length <= end);
        if (kind == insert)
            std::memcpy(out, bytes, size_t(length));
        else if (kind == copy)
            std::memcpy(out, base.data() + at, size_t(length));
        else
            lowerAscii(base.data() + at, out, length);
        out += length;
    });
}

} // namespace cantomelle
