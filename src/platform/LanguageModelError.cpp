/*
 * Builds error values that carry either a case name with code 0, or a numeric code with no case
 * name.
 */
#include "platform/LanguageModelError.h"

namespace cantomelle {

LanguageModelError LanguageModelError::enumerationCase(
    QString typeName, QString caseName, bool carriesValue, bool describesItself)
{
    return { std::move(typeName), std::move(caseName), carriesValue, describesItself, 0 };
}

LanguageModelError LanguageModelError::coded(QString typeName, qint64 code)
{
    return { std::move(typeName), std::nullopt, false, false, code };
}

LanguageModelError LanguageModelError::assetsUnavailable()
{
    // Equality compares every field, so an equal error must also have `caseCarriesValue` true.
    return enumerationCase(QStringLiteral("GenerationError"), QStringLiteral("assetsUnavailable"), true);
}

} // namespace cantomelle
