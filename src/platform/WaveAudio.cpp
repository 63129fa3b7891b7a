/*
 * Turns the bytes of a WAVE file into ready-to-use PCM. The reader walks the chunks until it has
 * both a format and a data chunk, in either order, then checks the format and copies out whole
 * frames. 24-bit samples take an extra step that widens them to 32 bits, so the result's frame
 * size can differ from the file's. Input that fails a check gives nothing, not a partial result.
 */
#include "platform/WaveAudio.h"

#include <QtEndian>

namespace cantomelle {

namespace {

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;
constexpr quint32 kLowestRate = 1000;
constexpr quint32 kHighestRate = 384000;

struct Format {
    quint16 tag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
};

quint16 read16(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 read32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

std::optional<Format> readFormat(const char* body, qint64 size)
{
    if (size < 16)
        return std::nullopt;
    Format format { read16(body), read16(body + 2), read32(body + 4), read16(body + 12), read16(body + 14) };
    // The extensible form names the real encoding in the first two bytes of its sub-format.
    if (format.tag == kExtensible) {
        // The sub-format starts at byte 24 of a 40-byte extensible body, so a shorter one cannot
        // be read.
        if (size < 40)
            return std::nullopt;
        format.tag = read16(body + 24);
    }
    return format;
}

std::optional<WaveAudio::SampleFormat> sampleFormatOf(const Format& format)
{
    if (format.tag == kFloat)
        return format.bitsPerSample == 32 ? std::optional(WaveAudio::SampleFormat::float32) : std::nullopt;
    if (format.tag != kPcm)
        return std::nullopt;
    switch (format.bitsPerSample) {
    case 8:
        return WaveAudio::SampleFormat::uint8;
    case 16:
        return WaveAudio::SampleFormat::int16;
    case 24:
    case 32:
        // 24-bit samples are reported as int32 because `widen24` pads them before they are handed
        // out.
        return WaveAudio::SampleFormat::int32;
    default:
        return std::nullopt;
    }
}

// Puts a zero byte below each little-endian sample, which keeps the sign and scales to full range:
// FF FF 7F becomes 00 FF FF 7F.
QByteArray widen24(const char* data, qint64 size)
{
    QByteArray wide(qsizetype(size / 3 * 4), Qt::Uninitialized);
    char* out = wide.data();
    for (qint64 i = 0; i + 3 <= size; i += 3) {
        *out++ = 0;
        *out++ = data[i];
        *out++ = data[i + 1];
        *out++ = data[i + 2];
    }
    return wide;
}

} // namespace

int WaveAudio::bytesPerFrame() const
{
    const int sampleBytes = sampleFormat == SampleFormat::uint8 ? 1 : sampleFormat == SampleFormat::int16 ? 2 : 4;
    return sampleBytes * channelCount;
}

std::optional<WaveAudio> WaveAudio::read(const QByteArray& bytes)
{
    const char* file = bytes.constData();
    const qint64 end = bytes.size();
    if (end < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<Format> format;
    qint64 dataOffset = -1;
    qint64 dataSize = 0;
    // The RIFF size field is often wrong in files written by streaming tools, so the chunks
    // are walked to the real end of the bytes.
    for (qint64 at = 12; at + 8 <= end && (!format || dataOffset < 0);) {
        const quint32 declared = read32(file + at + 4);
        const qint64 body = at + 8;
        // The declared size may run past the end of the bytes, so reads are limited to what is
        // there.
        const qint64 present = std::min<qint64>(declared, end - body);
        const QByteArray id = bytes.mid(qsizetype(at), 4);
        if (id == "fmt " && !format) {
            format = readFormat(file + body, present);
            if (!format)
                return std::nullopt;
        } else if (id == "data" && dataOffset < 0) {
            dataOffset = body;
            dataSize = present; // a cut-off last chunk keeps what arrived
        }
        // Chunks are padded to an even length: a declared size of 5 moves on by 6. The 64-bit sum
        // cannot wrap, whatever size is declared.
        at = body + qint64(declared) + (declared & 1);
    }
    if (!format || dataOffset < 0)
        return std::nullopt;

    const auto sampleFormat = sampleFormatOf(*format);
    const int channels = format->channels;
    const int frameBytes = channels * format->bitsPerSample / 8;
    // This check must stay ahead of the division below: a known sample format and at least one
    // channel make `frameBytes` non-zero.
    if (!sampleFormat || channels < 1 || channels > 2 || format->blockAlign != frameBytes
        || format->sampleRate < kLowestRate || format->sampleRate > kHighestRate)
        return std::nullopt;
    // Drops a trailing partial frame: 1003 bytes of 16-bit stereo keep 1000.
    const qint64 wholeFrames = dataSize / frameBytes * frameBytes;
    if (wholeFrames == 0)
        return std::nullopt;

    WaveAudio audio;
    audio.sampleRate = format->sampleRate;
    audio.channelCount = channels;
    audio.sampleFormat = *sampleFormat;
    if (format->bitsPerSample == 24)
        audio.samples = widen24(file + dataOffset, wholeFrames);
    else
        audio.samples = bytes.mid(qsizetype(dataOffset), qsizetype(wholeFrames));
    return audio;
}

} // namespace cantomelle
