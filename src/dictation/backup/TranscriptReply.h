#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// A transcription service's JSON reply; other keys are ignored.
struct TranscriptReply {
    std::optional<QString> text;
    std::optional<QString> error;

    // None when the body is not a JSON object, or "text" or "error" is there as something
    // other than a string or null.
    static std::optional<TranscriptReply> decode(const QByteArray& body);
};

} // namespace cantomelle
