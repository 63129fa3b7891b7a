/*
 * Translates unavailability reasons to and from raw strings through one table, and supplies a
 * source whose preparation throws.
 */
#include "platform/MacLiveTranscription.h"

#include <array>
#include <utility>

namespace cantomelle {

namespace {
// Both lookups scan this table, so a new reason needs a row here and a larger array size.
const std::array<std::pair<MacLiveTranscriptionUnavailable, const char*>, 6> kRawValues{{
    {MacLiveTranscriptionUnavailable::off, "off"},
    {MacLiveTranscriptionUnavailable::language, "language"},
    {MacLiveTranscriptionUnavailable::modelNotInstalled, "modelNotInstalled"},
    {MacLiveTranscriptionUnavailable::format, "format"},
    {MacLiveTranscriptionUnavailable::failed, "failed"},
    {MacLiveTranscriptionUnavailable::noAnswer, "noAnswer"},
}};
} // namespace

QString rawValue(MacLiveTranscriptionUnavailable reason)
{
    for (const auto& [value, raw] : kRawValues) {
        if (value == reason)
            return QString::fromLatin1(raw);
    }
    // A reason without a row gives a null string, not an error.
    return {};
}

std::optional<MacLiveTranscriptionUnavailable> liveTranscriptionUnavailableFromRaw(const QString& raw)
{
    for (const auto& [value, name] : kRawValues) {
        // The match is exact and case-sensitive: "noAnswer" finds its reason, "noanswer" finds
        // none.
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

MacLiveTranscriberSource MacLiveTranscriberSource::disabled()
{
    return {[](QLocale, QStringList) -> QCoro::Task<std::shared_ptr<MacLiveTranscription>> {
        throw LiveTranscriptionUnavailableError(MacLiveTranscriptionUnavailable::off);
        // Control never gets here; the statement makes the lambda a coroutine, so its task holds
        // the exception until awaited.
        co_return std::shared_ptr<MacLiveTranscription>();
    }};
}

} // namespace cantomelle
