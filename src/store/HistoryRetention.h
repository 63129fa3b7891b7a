#pragma once

#include "runtime/Json.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace cantomelle {

struct CaptureResult;
class JsonObjectReader;

// How long dictation history is kept; the raw value is the number of days (0: forever).
enum class HistoryRetention { forever = 0, sevenDays = 7, thirtyDays = 30, ninetyDays = 90 };

// In their listing order.
constexpr std::array<HistoryRetention, 4> kHistoryRetentions = { HistoryRetention::forever, HistoryRetention::sevenDays,
    HistoryRetention::thirtyDays, HistoryRetention::ninetyDays };

std::optional<HistoryRetention> historyRetention(qint64 rawValue);
QString label(HistoryRetention retention);
// The oldest creation time still kept at `now`: the window is the days times 86,400
// seconds, with no calendar arithmetic. None for forever.
std::optional<double> cutoff(HistoryRetention retention, double now);
// A dictation exactly one window old is still kept.
bool keeps(HistoryRetention retention, const CaptureResult& capture, double now);

// Coded as its raw value; any other integer fails (JsonDecodingError).
Json toJson(HistoryRetention retention);
HistoryRetention readHistoryRetention(const JsonObjectReader& reader, std::string_view key);

} // namespace cantomelle
