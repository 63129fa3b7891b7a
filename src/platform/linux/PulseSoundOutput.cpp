/*
 * Turns the bytes of a wave file into a playable sound: they are parsed, the sample encoding is
 * mapped to the sound server's own, and the resulting sample specification is checked before a
 * PulseSound takes over the samples. The sounds made here share one PulseLoop.
 */
#include "platform/linux/PulseSoundOutput.h"

#include "platform/WaveAudio.h"
#include "platform/linux/PulseLoop.h"
#include "platform/linux/PulseSound.h"

namespace cantomelle {

namespace {

pa_sample_format_t pulseSampleFormat(WaveAudio::SampleFormat format)
{
    switch (format) {
    case WaveAudio::SampleFormat::uint8:
        return PA_SAMPLE_U8;
    case WaveAudio::SampleFormat::int16:
        return PA_SAMPLE_S16LE;
    case WaveAudio::SampleFormat::int32:
        return PA_SAMPLE_S32LE;
    case WaveAudio::SampleFormat::float32:
        return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

} // namespace

PulseSoundOutput::PulseSoundOutput(std::shared_ptr<PulseLoop> loop) : m_loop(std::move(loop))
{
}

PulseSoundOutput::~PulseSoundOutput() = default;

std::unique_ptr<Sound> PulseSoundOutput::makeSound(const QByteArray& waveBytes)
{
    auto audio = WaveAudio::read(waveBytes);
    if (!audio)
        return nullptr;
    const pa_sample_spec sampleFormat { pulseSampleFormat(audio->sampleFormat), audio->sampleRate,
        std::uint8_t(audio->channelCount) };
    // Also catches the invalid format of an unmapped encoding, and a rate or channel count
    // PulseAudio does not accept.
    if (!pa_sample_spec_valid(&sampleFormat))
        return nullptr;
    return std::make_unique<PulseSound>(m_loop, sampleFormat, std::move(audio->samples));
}

} // namespace cantomelle
