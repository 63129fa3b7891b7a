/*
 * Turns seconds into clock text by flooring once and splitting the whole number.
 */
#include "notecapture/NoteDurationText.h"

#include <cmath>

namespace cantomelle {

QString noteDurationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const auto whole = static_cast<long long>(std::floor(seconds));
    const long long hours = whole / 3600;
    const long long minutes = (whole % 3600) / 60;
    const long long rest = whole % 60;
    // 3725.9 floors to 3725 and gives "1:02:05"; 754.6 gives "12:34", with the minutes left
    // unpadded.
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace cantomelle
