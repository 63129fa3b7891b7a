/*
 * Turns a cleanup style into its stored string and back. Reading a string and hashing a style both
 * go through rawValue, so they follow its spelling.
 */
#include "cleanup/CleanupStyle.h"

#include <QHash>

namespace cantomelle {

QString rawValue(CleanupStyle style)
{
    switch (style) {
    case CleanupStyle::unchanged:
        return QStringLiteral("unchanged");
    case CleanupStyle::light:
        return QStringLiteral("light");
    case CleanupStyle::email:
        return QStringLiteral("email");
    case CleanupStyle::message:
        return QStringLiteral("message");
    case CleanupStyle::social:
        return QStringLiteral("social");
    case CleanupStyle::notes:
        return QStringLiteral("notes");
    }
    // Only a value outside the enumeration gets here, and that is undefined behaviour.
    Q_UNREACHABLE();
}

std::optional<CleanupStyle> cleanupStyleFromRawValue(QStringView raw)
{
    for (CleanupStyle style : allCleanupStyles) {
        if (raw == rawValue(style))
            return style;
    }
    // The comparison is exact, case included: "Email" yields nothing.
    return std::nullopt;
}

size_t qHash(CleanupStyle style, size_t seed)
{
    return qHash(rawValue(style), seed);
}

} // namespace cantomelle
