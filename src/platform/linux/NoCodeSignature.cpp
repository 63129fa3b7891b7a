/*
 * Gives the same failure for any folder and requirements, and reports no requirement for the
 * running application.
 */
#include "platform/linux/NoCodeSignature.h"

namespace cantomelle {

std::optional<QString> NoCodeSignature::check(const QString&, const std::vector<QString>&) const
{
    return QStringLiteral("no code signature");
}

std::optional<QString> NoCodeSignature::ownDesignatedRequirement() const
{
    return std::nullopt;
}

} // namespace cantomelle
