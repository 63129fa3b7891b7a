#pragma once

#include "platform/Sound.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

namespace cantomelle {

// One in-memory sound; each play opens a stream on the output that is the default then.
class QtSound final : public Sound {
public:
    QtSound(QAudioFormat format, QByteArray samples);
    ~QtSound() override;

    void setVolume(float volume) override;
    void play() override;
    void stop() override;

private:
    QAudioFormat m_format;
    QByteArray m_samples;
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    float m_volume = 1.0f;
};

} // namespace cantomelle
