/*
 * Turns a stopped dictation into one block of bytes and back: a JSON line, a newline, then the WAV
 * bytes untouched. The first newline is the only separator, so the header must hold none of its
 * own, while the audio may hold any byte. Decoding checks the sizes before it parses.
 */
#include "dictation/StoppedDictation.h"

#include "runtime/Json.h"
#include "runtime/JsonWriter.h"

#include <cmath>

namespace cantomelle {

namespace {

constexpr qsizetype kLongestHeader = 4096;

} // namespace

QByteArray StoppedDictation::encoded() const
{
    Json header = Json::object();
    header["id"] = id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    header["createdAt"] = createdAt;
    header["locale"] = locale.toStdString();
    // Left out when unknown, so that `decode` gives back no value rather than 0.
    if (recordingSeconds)
        header["recordingSeconds"] = *recordingSeconds;
    return JsonWriter::writeOrThrow(header) + '\n' + wav;
}

std::optional<StoppedDictation> StoppedDictation::decode(const QByteArray& bytes)
{
    if (bytes.size() > maxBytes)
        return std::nullopt;
    const qsizetype end = bytes.indexOf('\n');
    // No newline gives -1 and an empty header gives 0; both are refused. A header of exactly 4096
    // bytes still passes.
    if (end <= 0 || end > kLongestHeader)
        return std::nullopt;
    const auto header = parseJson(bytes.first(end));
    if (!header || !header->is_object())
        return std::nullopt;
    const Json& h = *header;
    const auto id = h.find("id");
    const auto createdAt = h.find("createdAt");
    const auto locale = h.find("locale");
    const auto seconds = h.find("recordingSeconds");
    if (id == h.end() || !id->is_string() || createdAt == h.end() || !createdAt->is_number() || locale == h.end()
        || !locale->is_string() || (seconds != h.end() && !seconds->is_number()))
        return std::nullopt;
    StoppedDictation stopped;
    stopped.id = QUuid::fromString(toQString(id->get<std::string>()));
    stopped.createdAt = createdAt->get<double>();
    stopped.locale = toQString(locale->get<std::string>());
    if (seconds != h.end())
        stopped.recordingSeconds = seconds->get<double>();
    stopped.wav = bytes.sliced(end + 1);
    // Text that is no UUID becomes a null id above, so it is caught here.
    if (stopped.id.isNull() || !std::isfinite(stopped.createdAt) || stopped.wav.isEmpty())
        return std::nullopt;
    return stopped;
}

} // namespace cantomelle
