/*
 * Builds WAVE files as byte arrays from the bottom up: little-endian fields go into chunks, chunks
 * into a RIFF container, and pcm16Wave joins a format and a data chunk. Nothing checks that the
 * fields agree, so a test can pass values that contradict each other.
 */
#include "support/WaveFixtures.h"

#include <QtEndian>

namespace cantomelle::test {

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray riffChunk(const QByteArray& id, const QByteArray& body)
{
    // The size leaves out the pad byte: a 3-byte body after a 4-byte id is stored with size 3 but
    // takes 12 bytes.
    QByteArray chunk = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray formatChunk(quint16 tag, quint16 channels, quint32 sampleRate, quint16 bitsPerSample, quint16 blockAlign)
{
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame, so 44100 Hz makes 176400 bytes a
    // second.
    const quint16 align = blockAlign ? blockAlign : quint16(channels * bitsPerSample / 8);
    return riffChunk("fmt ",
        le16(tag) + le16(channels) + le32(sampleRate) + le32(sampleRate * align) + le16(align) + le16(bitsPerSample));
}

QByteArray riffWave(std::initializer_list<QByteArray> chunks)
{
    QByteArray body = "WAVE";
    for (const QByteArray& chunk : chunks)
        body += chunk;
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray pcm16Wave(const std::vector<qint16>& samples, quint32 sampleRate, quint16 channels)
{
    QByteArray data;
    // The cast to unsigned keeps the bits: -2 becomes 0xFFFE, stored as FE FF.
    for (qint16 sample : samples)
        data += le16(quint16(sample));
    return riffWave({ formatChunk(1, channels, sampleRate, 16), riffChunk("data", data) });
}

} // namespace cantomelle::test
