#pragma once

#include "platform/AudioConverter.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace cantomelle {

// The dictation's audio kept for the online backup transcription: 16 kHz mono 16-bit
// little-endian samples up to a byte limit, rendered as a WAV file in memory.
class BackupAudio {
public:
    // `limitSeconds` of 16 kHz audio; the samples' room is reserved at once, so the audio
    // thread never grows it.
    BackupAudio(double limitSeconds, AudioConverterFactory makeConverter);

    void reset();
    // Audio thread: converts and keeps the buffer, up to the limit.
    void append(const AudioBuffer& buffer);
    // Drains the converter; nothing when truncated, after a failed conversion, or when empty.
    std::optional<QByteArray> wavData();
    bool truncated() const;
    // Bytes of samples held.
    std::int64_t byteCount() const;
    std::int64_t maximumBytes() const { return m_maximumBytes; }

    // The peak of a WAV made by `wavData` as a whole percentage of full scale.
    static int peakPercent(const QByteArray& wav);
    // The largest absolute sample after the 44-byte header; 0 for shorter data.
    static int peak(const QByteArray& wav);

private:
    void flushLocked();
    void keepLocked(const AudioBuffer& converted);

    mutable std::mutex m_lock;
    std::vector<char> m_samples;
    bool m_truncated = false;
    bool m_conversionFailed = false;
    std::unique_ptr<AudioConverter> m_converter;
    std::optional<AudioFormat> m_sourceFormat;
    std::int64_t m_maximumBytes;
    AudioFormat m_target = AudioFormat::speech16k();
    AudioConverterFactory m_makeConverter;
};

} // namespace cantomelle
