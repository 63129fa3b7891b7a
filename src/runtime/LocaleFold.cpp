/*
 * Folds text for searches that ignore case and accents: lower-cases it by the locale's rules,
 * splits letters from their marks and leaves the marks out.
 */
#include "runtime/LocaleFold.h"

namespace cantomelle {

namespace {

bool isMark(QChar character)
{
    const QChar::Category category = character.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

} // namespace

LocaleFold::LocaleFold(QLocale locale) : m_locale(std::move(locale))
{
}

QString LocaleFold::operator()(const QString& text) const
{
    // Decomposition has to precede the filter: "é" as one character is a letter, but splits into
    // "e" and U+0301, which is a mark.
    const QString decomposed = m_locale.toLower(text).normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (!isMark(character))
            folded.append(character);
    }
    return folded;
}

} // namespace cantomelle
