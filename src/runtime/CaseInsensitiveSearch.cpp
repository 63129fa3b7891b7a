#include "runtime/CaseInsensitiveSearch.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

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

} // namespace

CaseInsensitiveSearch::CaseInsensitiveSearch(const QString& needle, const QLocale& locale)
    : m_turkic(usesTurkicCasing(locale)), m_folded(folded(needle, m_turkic))
{
    if (QtPrivate::isAscii(QStringView(m_folded)))
        m_asciiFolded = m_folded.toLatin1();
}

bool CaseInsensitiveSearch::isFoundIn(const StoredText& text) const
{
    // An ASCII text folds to its ASCII lower case, except for the Turkic dotless i.
    if (m_turkic || m_folded.isEmpty() || !text.isAscii())
        return isFoundIn(text.toString());
    // Nor can its folding hold a needle that folds to anything outside ASCII.
    if (m_asciiFolded.isEmpty())
        return false;
    const QByteArray& bytes = text.utf8();
    const auto found = std::search(bytes.begin(), bytes.end(), m_asciiFolded.begin(), m_asciiFolded.end(),
        [](char inText, char inNeedle) { return asciiLower(inText) == inNeedle; });
    return found != bytes.end();
}

bool CaseInsensitiveSearch::isFoundIn(QStringView text) const
{
    if (m_folded.isEmpty() || text.isEmpty())
        return false;
    return folded(text, m_turkic).contains(m_folded);
}

} // namespace cantomelle
