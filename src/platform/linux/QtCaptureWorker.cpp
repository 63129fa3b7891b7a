/*
 * Pulls bytes from a Qt audio source and hands them on in full buffers of a fixed frame count.
 * open() sets up the buffer and the source, each readyRead then runs readAvailable(), and close()
 * ends it. The single buffer is refilled after each delivery, so a tap must copy what it wants to
 * keep.
 */
#include "platform/linux/QtCaptureWorker.h"

namespace cantomelle {

std::optional<QAudioFormat> QtCaptureWorker::qtFormat(const AudioFormat& format)
{
    QAudioFormat qt;
    qt.setSampleRate(int(format.sampleRate));
    qt.setChannelCount(format.channels);
    switch (format.sampleType) {
    case AudioSampleType::int16:
        qt.setSampleFormat(QAudioFormat::Int16);
        break;
    case AudioSampleType::int32:
        qt.setSampleFormat(QAudioFormat::Int32);
        break;
    case AudioSampleType::float32:
        qt.setSampleFormat(QAudioFormat::Float);
        break;
    case AudioSampleType::float64:
        return std::nullopt;
    }
    // Planar samples pass only with one channel, where the planar and interleaved layouts are the
    // same.
    return format.interleaved || format.channels == 1 ? std::optional(qt) : std::nullopt;
}

bool QtCaptureWorker::open(const QAudioDevice& device, const AudioFormat& format, std::uint32_t frames,
                           std::shared_ptr<QtTapSlot> tap, std::function<void()> onStopped)
{
    const auto qt = qtFormat(format);
    if (!qt || frames == 0)
        return false;
    m_tap = std::move(tap);
    m_onStopped = std::move(onStopped);
    m_buffer = std::make_unique<AudioBuffer>(format, frames);
    m_filledBytes = 0;
    m_source = std::make_unique<QAudioSource>(device, *qt);
    connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError && m_onStopped)
            m_onStopped();
    });
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        close();
        return false;
    }
    connect(m_io, &QIODevice::readyRead, this, &QtCaptureWorker::readAvailable);
    return true;
}

void QtCaptureWorker::close()
{
    if (m_source) {
        // Disconnected first, so that stopping on purpose is not reported through m_onStopped.
        m_source->disconnect(this);
        m_source->stop();
    }
    m_source.reset();
    m_io = nullptr;
}

void QtCaptureWorker::readAvailable()
{
    const std::size_t bufferBytes = std::size_t(m_buffer->frameCapacity()) * m_buffer->format().bytesPerBufferFrame();
    char* data = reinterpret_cast<char*>(m_buffer->data(0));
    while (m_io) {
        // A partial read stays in the buffer: with 4096 bytes to fill and 3000 there, the next
        // read asks for at most 1096, and nothing is delivered until all 4096 are in.
        const qint64 read = m_io->read(data + m_filledBytes, qint64(bufferBytes - m_filledBytes));
        if (read <= 0)
            return;
        m_filledBytes += std::size_t(read);
        if (m_filledBytes == bufferBytes) {
            m_buffer->setFrameLength(m_buffer->frameCapacity());
            m_tap->deliver(*m_buffer);
            m_filledBytes = 0;
        }
    }
}

} // namespace cantomelle
