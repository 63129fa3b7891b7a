#include "platform/linux/QtSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

namespace cantomelle {

QtSound::QtSound(QAudioFormat format, QByteArray samples) : m_format(format), m_samples(std::move(samples))
{
    m_buffer.setBuffer(&m_samples);
}

QtSound::~QtSound()
{
    stop();
}

void QtSound::setVolume(float volume)
{
    m_volume = volume;
}

void QtSound::play()
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    QAudioSink* sink = m_sink.get();
    // Once the buffer has drained the stream is closed, so an idle sound holds no server stream.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            sink->stop();
    });
    m_buffer.open(QIODevice::ReadOnly);
    sink->setVolume(m_volume);
    sink->start(&m_buffer);
}

void QtSound::stop()
{
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}

} // namespace cantomelle
