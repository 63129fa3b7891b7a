#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// A stopped dictation no engine had put into words yet: its audio, kept so that a kill before
// its words come loses nothing. The file holds one line of JSON with what the history entry
// needs, then the audio as a WAV file.
struct StoppedDictation {
    // 360 seconds of 16 kHz 16-bit audio, the longest a dictation holds, and its header.
    static constexpr qint64 maxBytes = 11'600'000;

    QUuid id;
    double createdAt = 0;
    QString locale;
    std::optional<double> recordingSeconds;
    QByteArray wav;

    QByteArray encoded() const;
    // Nothing for bytes that are not such a file.
    static std::optional<StoppedDictation> decode(const QByteArray& bytes);

    bool operator==(const StoppedDictation&) const = default;
};

} // namespace cantomelle
