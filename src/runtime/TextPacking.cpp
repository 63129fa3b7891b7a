#include "runtime/TextPacking.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cantomelle::TextPacking {

namespace {

// Chosen offline from 2.4 MB of the prose this system carries (licences without their legal
// terms, package READMEs, manual pages), one at a time by the bytes it saved when packing
// longest match first; held-out prose of the same kinds packs to 56%. Only word pieces found
// in at least a third of the documents of each kind could enter, which keeps one manual's
// vocabulary and upper-case headings out. Ordered by length, so that a packed byte's length
// follows from its value; changing the order changes the memory form only.
constexpr std::array<std::string_view, 128> pieces = {
    "e ", "s ", "in", "er", "t ", "or", "th", "en", "re", "on", "ar", ", ", "y ", "al", "an", "st",
    ". ", "ou", "es", "a ", "ch", "us", "at", "ac", "d ", "de", "am", "ic", "se", "it", "il", "no",
    "as", "ec", "pl", "ex", "fi", "ul", "ag", "lo", "ol", "un", "li", "ad", "ed", "ur", "el", "o ",
    "if", "su", "tr", " m", "im", "is", "bu", "et", "iv", "ow", "sh", "od", "ut", "op", "ap", "id",
    "wh", "ed ", "to ", "is ", "of ", "com", "pro", "er ", "es ", "all", "or ", "ion", "con", "an ",
    "be ", "ter", "ver", "en ", "al ", "as ", "res", "If ", "it ", "you", "lin", "in ", "ly ",
    "ack", "ts ", "tion", "and ", "ing ", "file", "for ", "able", "The ", "form", "ment", " is ",
    "scri", "are ", "port", "not ", "clud", "comm", " the ", "speci", "will ", "with ", "that ",
    "from ", "This ", "sion ", "system", "ation ", "option", "direct", "which ", "e the ", "ed by ",
    "of the ", "to the ", "program", "ing the ",
};

constexpr int pieceByte = 0x80;
constexpr int asciiBytes = 0x80;

// Every packed byte as the bytes it stands for, padded to the longest piece, and their count.
struct Expansions {
    alignas(64) std::array<std::array<char, longestPiece>, 256> bytes {};
    std::array<std::uint8_t, 256> lengths {};
};

constexpr Expansions makeExpansions()
{
    Expansions table;
    for (int b = 0; b < asciiBytes; ++b) {
        table.bytes[b][0] = char(b);
        table.lengths[b] = 1;
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::ranges::copy(pieces[p], table.bytes[pieceByte + p].begin());
        table.lengths[pieceByte + p] = std::uint8_t(pieces[p].size());
    }
    return table;
}

constexpr Expansions expansions = makeExpansions();

// The first packed byte of each length from 2 to the longest: a packed byte is one byte
// longer than the text it stands for for each of these it reaches.
constexpr std::array<int, longestPiece - 1> makeFirstOfLength()
{
    std::array<int, longestPiece - 1> first {};
    for (std::size_t length = 2; length <= std::size_t(longestPiece); ++length) {
        std::size_t p = 0;
        while (p < pieces.size() && pieces[p].size() < length)
            ++p;
        first[length - 2] = pieceByte + int(p);
    }
    return first;
}

constexpr std::array<int, longestPiece - 1> firstOfLength = makeFirstOfLength();

// The pieces grouped by their first two bytes, longest first within a group, each as its
// bytes in a little-endian word under a mask, so that a match is one masked compare.
struct Matcher {
    std::array<std::uint8_t, asciiBytes * asciiBytes + 1> firstOfPair {};
    std::array<std::uint64_t, pieces.size()> words {};
    std::array<std::uint64_t, pieces.size()> masks {};
    std::array<std::uint8_t, pieces.size()> lengths {};
    std::array<std::uint8_t, pieces.size()> packedBytes {};
};

constexpr int pairOf(std::string_view bytes)
{
    return int(std::uint8_t(bytes[0])) * asciiBytes + int(std::uint8_t(bytes[1]));
}

constexpr Matcher makeMatcher()
{
    std::array<std::uint8_t, pieces.size()> order {};
    for (std::size_t p = 0; p < pieces.size(); ++p)
        order[p] = std::uint8_t(p);
    std::ranges::sort(order, [](std::uint8_t a, std::uint8_t b) {
        if (pairOf(pieces[a]) != pairOf(pieces[b]))
            return pairOf(pieces[a]) < pairOf(pieces[b]);
        return pieces[a].size() > pieces[b].size();
    });
    Matcher matcher;
    std::size_t next = 0;
    for (int pair = 0; pair <= asciiBytes * asciiBytes; ++pair) {
        while (next < order.size() && pairOf(pieces[order[next]]) < pair)
            ++next;
        matcher.firstOfPair[pair] = std::uint8_t(next);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::string_view piece = pieces[order[k]];
        for (std::size_t i = 0; i < piece.size(); ++i)
            matcher.words[k] |= std::uint64_t(std::uint8_t(piece[i])) << (8 * i);
        matcher.masks[k] = piece.size() == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * piece.size())) - 1;
        matcher.lengths[k] = std::uint8_t(piece.size());
        matcher.packedBytes[k] = std::uint8_t(pieceByte + order[k]);
    }
    return matcher;
}

constexpr Matcher matcher = makeMatcher();

// A piece is matched as one masked 64-bit word.
static_assert(longestPiece <= qsizetype(sizeof(std::uint64_t)));
static_assert(std::ranges::is_sorted(pieces, {}, &std::string_view::size));
static_assert(std::ranges::all_of(pieces, [](std::string_view piece) {
    return piece.size() >= 2 && piece.size() <= std::size_t(longestPiece)
        && std::ranges::all_of(piece, [](char c) { return c > 0 && c < asciiBytes; });
}));

// Up to 8 bytes from `at`, little-endian, zeros past the end; no piece holds a zero byte, so
// a piece cannot match past the end.
std::uint64_t wordAt(const char* at, qsizetype left)
{
    std::uint64_t word = 0;
    if (left >= 8)
        std::memcpy(&word, at, 8);
    else
        std::memcpy(&word, at, std::size_t(left));
    return word;
}

} // namespace

qsizetype packInto(QByteArrayView ascii, char* out)
{
    const char* in = ascii.data();
    const qsizetype size = ascii.size();
    char* const start = out;
    qsizetype i = 0;
    while (i < size) {
        const auto first = std::uint8_t(in[i]);
        if (first >= asciiBytes)
            return -1;
        if (i + 1 < size && std::uint8_t(in[i + 1]) < asciiBytes) {
            const int pair = first * asciiBytes + std::uint8_t(in[i + 1]);
            const int end = matcher.firstOfPair[pair + 1];
            int k = matcher.firstOfPair[pair];
            if (k < end) {
                const std::uint64_t word = wordAt(in + i, size - i);
                while (k < end && (word & matcher.masks[k]) != matcher.words[k])
                    ++k;
                if (k < end) {
                    *out++ = char(matcher.packedBytes[k]);
                    i += matcher.lengths[k];
                    continue;
                }
            }
        }
        *out++ = char(first);
        ++i;
    }
    return out - start;
}

// A search sizes every text before unpacking it; the pieces in order of length let sixteen
// bytes be counted at a time.
qsizetype unpackedSize(QByteArrayView packed)
{
    const char* in = packed.data();
    const qsizetype count = packed.size();
    qsizetype size = count;
    qsizetype i = 0;
#ifdef __SSE2__
    // Bytes from 0x80 compared as signed bytes from 0.
    const __m128i flip = _mm_set1_epi8(char(0x80));
    __m128i below[firstOfLength.size()];
    for (std::size_t k = 0; k < firstOfLength.size(); ++k)
        below[k] = _mm_set1_epi8(char((firstOfLength[k] ^ 0x80) - 1));
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), flip);
        __m128i extra = _mm_setzero_si128();
        for (const __m128i& threshold : below)
            extra = _mm_sub_epi8(extra, _mm_cmpgt_epi8(bytes, threshold));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(extra, _mm_setzero_si128()));
    }
    size += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
    for (; i < count; ++i)
        size += expansions.lengths[std::uint8_t(in[i])] - 1;
    return size;
}

// One 8-byte store per packed byte, literal or piece, with no branch on which it is: a search
// unpacks every text on each keystroke.
qsizetype unpackInto(QByteArrayView packed, char* out)
{
    char* const start = out;
    for (const char b : packed) {
        const auto index = std::uint8_t(b);
        std::memcpy(out, expansions.bytes[index].data(), longestPiece);
        out += expansions.lengths[index];
    }
    return out - start;
}

} // namespace cantomelle::TextPacking
