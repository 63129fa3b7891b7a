#pragma once

#include "platform/AudioEngine.h"
#include "platform/linux/QtTapSlot.h"

#include <QAudioDevice>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace cantomelle {

class QtAudioHardware;
class QtCaptureWorker;

class QtAudioInputNode final : public AudioInputNode {
public:
    explicit QtAudioInputNode(QtAudioHardware& hardware);

    bool hasAudioUnit() const override { return true; }
    bool setCurrentDevice(std::uint32_t deviceID) override;
    std::optional<std::uint32_t> currentDevice() const override;
    AudioFormat inputFormat() const override;
    AudioFormat outputFormat() const override { return inputFormat(); }
    std::optional<AudioTapRefusal> installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                              AudioTapBlock block) override;
    void removeTap() override;

    // The device to open: the one set, else the system default.
    QAudioDevice device() const;
    const std::shared_ptr<QtTapSlot>& tap() const { return m_tap; }
    std::uint32_t tapFrames() const { return m_tapFrames; }

private:
    QtAudioHardware& m_hardware;
    std::optional<QAudioDevice> m_device;
    std::shared_ptr<QtTapSlot> m_tap = std::make_shared<QtTapSlot>();
    std::uint32_t m_tapFrames = 0;
};

// Captures from one input device through Qt Multimedia on a thread of its own, handing the tap
// buffers of exactly the tap's size, reused from one call to the next. The device and format
// are settled on the main thread by prepare(); start and stop block until the capture thread
// opened or closed the source.
class QtAudioEngine final : public AudioEngine {
public:
    explicit QtAudioEngine(QtAudioHardware& hardware);
    ~QtAudioEngine() override;

    AudioInputNode& inputNode() override { return m_node; }
    void prepare() override;
    std::optional<AudioEngineStartError> start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void setConfigurationChangeHandler(std::function<void()> handler) override { m_onChange = std::move(handler); }

private:
    void configurationChanged();

    QtAudioHardware& m_hardware;
    QtAudioInputNode m_node;
    QAudioDevice m_device;
    AudioFormat m_format;
    QThread m_thread;
    std::unique_ptr<QtCaptureWorker> m_worker;
    std::atomic<bool> m_running{false};
    std::function<void()> m_onChange;
    QObject m_context; // main-thread receiver of the capture thread's notices
};

} // namespace cantomelle
