#include "platform/linux/QtSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

namespace cantomelle {

namespace {

constexpr int kCloseMarginMs = 250;

} // namespace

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
    // Idle means every byte went to the server, not that it was heard: closing the stream then
    // drops what is still queued, so it is closed once the whole sound could have played.
    const int playMs = int(m_format.durationForBytes(qint32(m_samples.size())) / 1000) + kCloseMarginMs;
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, playMs](QAudio::State state) {
        if (state != QAudio::IdleState)
            return;
        QTimer::singleShot(playMs, sink, [sink] {
            if (sink->state() == QAudio::IdleState)
                sink->stop();
        });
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
