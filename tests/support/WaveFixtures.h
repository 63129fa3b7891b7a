#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>
#include <vector>

namespace cantomelle::test {

// Little-endian fields and chunks for building WAVE files, good or damaged, in tests.
QByteArray le16(quint16 value);
QByteArray le32(quint32 value);
// A chunk: its id, its body's size, the body and a pad byte after an odd body.
QByteArray riffChunk(const QByteArray& id, const QByteArray& body);
// A "fmt " chunk; `blockAlign` 0 means channels × bits / 8.
QByteArray formatChunk(
    quint16 tag, quint16 channels, quint32 sampleRate, quint16 bitsPerSample, quint16 blockAlign = 0);
// "RIFF", the size of what follows, "WAVE" and the chunks in order.
QByteArray riffWave(std::initializer_list<QByteArray> chunks);
// A plain mono or interleaved 16-bit file.
QByteArray pcm16Wave(const std::vector<qint16>& samples, quint32 sampleRate = 44100, quint16 channels = 1);

} // namespace cantomelle::test
