/*
 * Converts a retention to and from its number of days and derives from it which dictations stay.
 * keeps() rests on cutoff(), and reading goes through historyRetention().
 */
#include "store/HistoryRetention.h"

#include "runtime/JsonCoding.h"
#include "store/CaptureResult.h"

namespace cantomelle {

// Looks the number up instead of casting it: 7 gives sevenDays, 8 or -1 gives nothing.
std::optional<HistoryRetention> historyRetention(qint64 rawValue)
{
    for (HistoryRetention retention : kHistoryRetentions) {
        if (qint64(retention) == rawValue)
            return retention;
    }
    return std::nullopt;
}

QString label(HistoryRetention retention)
{
    if (retention == HistoryRetention::forever)
        return QStringLiteral("Keep all history");
    return QStringLiteral("Keep for %1 days").arg(int(retention));
}

std::optional<double> cutoff(HistoryRetention retention, double now)
{
    if (retention == HistoryRetention::forever)
        return std::nullopt;
    // For sevenDays at now = 1,000,000 this is 1,000,000 - 604,800 = 395,200.
    return now - double(int(retention)) * 86400.0;
}

bool keeps(HistoryRetention retention, const CaptureResult& capture, double now)
{
    const auto bound = cutoff(retention, now);
    // With that bound, a capture created at 395,200 is kept and one at 395,199 is not.
    return !bound || capture.createdAt >= *bound;
}

Json toJson(HistoryRetention retention)
{
    return Json(qint64(retention));
}

HistoryRetention readHistoryRetention(const JsonObjectReader& reader, std::string_view key)
{
    const qint64 raw = reader.integer(key);
    if (auto retention = historyRetention(raw))
        return *retention;
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, JsonObjectReader::keyName(key),
        QStringLiteral("%1 is not a history retention").arg(raw));
}

} // namespace cantomelle
