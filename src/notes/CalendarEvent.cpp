#include "notes/CalendarEvent.h"

#include "runtime/Text.h"

#include <cmath>
#include <algorithm>

namespace cantomelle {

QString CalendarEvent::displayTitle() const
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Meeting");
    return prefixGraphemes(trimmed, 300);
}

QString CalendarEvent::makeID(const std::optional<QString>& identifier, double start)
{
    // A hostile calendar may hold any number: keep the cast inside what a 64-bit integer holds.
    constexpr double limit = 9.2e18;
    const double whole = std::isfinite(start) ? std::trunc(std::clamp(start, -limit, limit)) : 0.0;
    return identifier.value_or(QStringLiteral("event")) + QLatin1Char('@')
        + QString::number(static_cast<qint64>(whole));
}

} // namespace cantomelle
