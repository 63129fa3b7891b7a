#include "platform/LiveTranscription.h"

#include <array>
#include <utility>

namespace cantomelle {

namespace {
const std::array<std::pair<LiveTranscriptionUnavailable, const char*>, 6> kRawValues{{
    {LiveTranscriptionUnavailable::off, "off"},
    {LiveTranscriptionUnavailable::language, "language"},
    {LiveTranscriptionUnavailable::modelNotInstalled, "modelNotInstalled"},
    {LiveTranscriptionUnavailable::format, "format"},
    {LiveTranscriptionUnavailable::failed, "failed"},
    {LiveTranscriptionUnavailable::noAnswer, "noAnswer"},
}};
} // namespace

QString rawValue(LiveTranscriptionUnavailable reason)
{
    for (const auto& [value, raw] : kRawValues) {
        if (value == reason)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<LiveTranscriptionUnavailable> liveTranscriptionUnavailableFromRaw(const QString& raw)
{
    for (const auto& [value, name] : kRawValues) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

LiveTranscriberSource LiveTranscriberSource::disabled()
{
    return {[](QLocale, QStringList) -> QCoro::Task<std::shared_ptr<LiveTranscription>> {
        throw LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable::off);
        co_return std::shared_ptr<LiveTranscription>();
    }};
}

} // namespace cantomelle
