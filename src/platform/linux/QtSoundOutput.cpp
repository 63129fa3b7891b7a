/*
 * Parses wave bytes into samples and a Qt audio format, then moves both into a QtSound, which
 * opens an output stream only when it is played.
 */
#include "platform/linux/QtSoundOutput.h"

#include "platform/WaveAudio.h"
#include "platform/linux/QtSound.h"

namespace cantomelle {

namespace {

QAudioFormat::SampleFormat qtSampleFormat(WaveAudio::SampleFormat format)
{
    switch (format) {
    case WaveAudio::SampleFormat::uint8:
        return QAudioFormat::UInt8;
    case WaveAudio::SampleFormat::int16:
        return QAudioFormat::Int16;
    case WaveAudio::SampleFormat::int32:
        return QAudioFormat::Int32;
    case WaveAudio::SampleFormat::float32:
        return QAudioFormat::Float;
    }
    // Reached only when the value matches no case above.
    return QAudioFormat::Unknown;
}

} // namespace

std::unique_ptr<Sound> QtSoundOutput::makeSound(const QByteArray& waveBytes)
{
    auto audio = WaveAudio::read(waveBytes);
    // Bytes that cannot be read as wave audio give a null pointer, so the caller must check the
    // result.
    if (!audio)
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(int(audio->sampleRate));
    format.setChannelCount(audio->channelCount);
    format.setSampleFormat(qtSampleFormat(audio->sampleFormat));
    return std::make_unique<QtSound>(format, std::move(audio->samples));
}

} // namespace cantomelle
