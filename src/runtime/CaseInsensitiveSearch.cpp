#include "runtime/CaseInsensitiveSearch.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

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

} // namespace

CaseInsensitiveSearch::CaseInsensitiveSearch(const QString& needle, const QLocale& locale)
    : m_turkic(usesTurkicCasing(locale)), m_folded(folded(needle, m_turkic))
{
}

bool CaseInsensitiveSearch::isFoundIn(QStringView text) const
{
    if (m_folded.isEmpty() || text.isEmpty())
        return false;
    return folded(text, m_turkic).contains(m_folded);
}

} // namespace cantomelle
