#include "runtime/CaseInsensitiveSearch.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cantomelle {

namespace {

bool usesTurkicCasing(const QLocale& locale)
{
    return locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

// Full case folding between two canonical compositions, so that folding cannot make
// equivalent texts differ.
QString folded(QStringView text, bool turkic)
{
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    icu::UnicodeString units(false, reinterpret_cast<const char16_t*>(composed.utf16()), int32_t(composed.size()));
    units.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    return QString(reinterpret_cast<const QChar*>(units.getBuffer()), units.length())
        .normalized(QString::NormalizationForm_C);
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool restMatches(const char* at, QByteArrayView folded)
{
    for (qsizetype k = 1; k < folded.size(); ++k) {
        if (asciiLower(at[k]) != folded[k])
            return false;
    }
    return true;
}

char caseBitOf(char folded)
{
    return folded >= 'a' && folded <= 'z' ? 0x20 : 0;
}

// `folded` is lower case ASCII; a history search reads every text for each keystroke, so
// places where both the needle's first and last letters stand, in either case, are looked
// for sixteen at a time.
bool asciiFind(QByteArrayView text, QByteArrayView folded)
{
    const qsizetype last = text.size() - folded.size();
    const char first = folded.front();
    const char firstBit = caseBitOf(first);
    qsizetype i = 0;
#ifdef __SSE2__
    if (last + 1 >= 16) {
        const char* const bytes = text.data();
        const qsizetype toFinal = folded.size() - 1;
        const __m128i wantedFirst = _mm_set1_epi8(first);
        const __m128i foldFirst = _mm_set1_epi8(firstBit);
        const __m128i wantedFinal = _mm_set1_epi8(folded.back());
        const __m128i foldFinal = _mm_set1_epi8(caseBitOf(folded.back()));
        const auto candidatesAt = [&](qsizetype at) {
            const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const __m128i finals = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + toFinal));
            return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, foldFirst), wantedFirst),
                _mm_cmpeq_epi8(_mm_or_si128(finals, foldFinal), wantedFinal))));
        };
        const auto matchesAmong = [&](qsizetype at, unsigned candidates) {
            for (; candidates; candidates &= candidates - 1) {
                if (restMatches(bytes + at + std::countr_zero(candidates), folded))
                    return true;
            }
            return false;
        };
        for (; i + 16 <= last + 1; i += 16) {
            if (matchesAmong(i, candidatesAt(i)))
                return true;
        }
        if (i > last)
            return false;
        // The places left, in one load that ends with the text; those already read are masked.
        const qsizetype at = last + 1 - 16;
        return matchesAmong(at, candidatesAt(at) & (0xffffu << (i - at)));
    }
#endif
    for (; i <= last; ++i) {
        if (char(text[i] | firstBit) == first && restMatches(text.data() + i, folded))
            return true;
    }
    return false;
}

} // namespace

CaseInsensitiveSearch::CaseInsensitiveSearch(const QString& needle, const QLocale& locale)
    : m_turkic(usesTurkicCasing(locale)), m_folded(folded(needle, m_turkic))
{
    if (QtPrivate::isAscii(QStringView(m_folded)))
        m_asciiFolded = m_folded.toLatin1();
}

bool CaseInsensitiveSearch::isFoundIn(const OptionalStoredText& text) const
{
    OptionalStoredText::Scratch scratch;
    return text && isFoundInUtf8(text.utf8(scratch));
}

bool CaseInsensitiveSearch::isFoundIn(const StoredText& text) const
{
    StoredText::Scratch scratch;
    QByteArrayView read;
    return isFoundInStored(text, scratch, read);
}

bool CaseInsensitiveSearch::isFoundInEither(const StoredText& text, const OptionalStoredText& other) const
{
    StoredText::Scratch textScratch;
    QByteArrayView textBytes;
    if (isFoundInStored(text, textScratch, textBytes))
        return true;
    OptionalStoredText::Scratch otherScratch;
    return other && isFoundInUtf8(other.utf8(otherScratch, text, textBytes));
}

bool CaseInsensitiveSearch::isFoundInStored(const StoredText& text, StoredText::Scratch& scratch, QByteArrayView& read) const
{
    if (m_turkic || m_asciiFolded.isEmpty() || !text.isAscii()) {
        read = text.utf8(scratch);
        return isFoundInUtf8(read);
    }
    // Searched as it is read: each stretch again from where a match could have begun in the
    // one before.
    qsizetype searched = 0;
    return text.readUntil(scratch, [&](QByteArrayView soFar) {
        read = soFar;
        const qsizetype from = std::max<qsizetype>(0, searched - (m_asciiFolded.size() - 1));
        searched = soFar.size();
        return asciiFind(soFar.sliced(from), m_asciiFolded);
    });
}

bool CaseInsensitiveSearch::isFoundInUtf8(QByteArrayView bytes) const
{
    // An ASCII text folds to its ASCII lower case, except for the Turkic dotless i.
    if (m_turkic || m_folded.isEmpty() || !QtPrivate::isAscii(QLatin1StringView(bytes)))
        return isFoundIn(QString::fromUtf8(bytes));
    // Nor can its folding hold a needle that folds to anything outside ASCII.
    if (m_asciiFolded.isEmpty())
        return false;
    return asciiFind(bytes, m_asciiFolded);
}

bool CaseInsensitiveSearch::isFoundIn(QStringView text) const
{
    if (m_folded.isEmpty() || text.isEmpty())
        return false;
    return folded(text, m_turkic).contains(m_folded);
}

} // namespace cantomelle
