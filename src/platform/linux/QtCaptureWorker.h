#pragma once

#include "platform/AudioEngine.h"
#include "platform/linux/QtTapSlot.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QObject>

#include <functional>
#include <memory>

namespace cantomelle {

// Lives on the capture thread: reads the audio source and cuts it into tap buffers.
class QtCaptureWorker final : public QObject {
    Q_OBJECT

public:
    // Capture thread. False when the source cannot be opened.
    bool open(const QAudioDevice& device, const AudioFormat& format, std::uint32_t frames,
              std::shared_ptr<QtTapSlot> tap, std::function<void()> onStopped);
    void close();

    // The Qt format for ours; nothing for an encoding Qt cannot capture.
    static std::optional<QAudioFormat> qtFormat(const AudioFormat& format);

private:
    void readAvailable();

    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr;
    std::unique_ptr<AudioBuffer> m_buffer;
    std::size_t m_filledBytes = 0;
    std::shared_ptr<QtTapSlot> m_tap;
    std::function<void()> m_onStopped;
};

} // namespace cantomelle
