/*
 * Formats seconds as clock text: 75.9 gives "1:15", 3725 gives "1:02:05".
 */
#include "notes/TranscriptTimestamp.h"

#include <cmath>

namespace cantomelle {

QString transcriptTimestamp(double seconds)
{
    // This is 2^63; converting a double that large to qint64 is undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(seconds) || seconds >= limit || seconds < 0)
        seconds = 0;
    const auto whole = qint64(std::floor(seconds));
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

} // namespace cantomelle
