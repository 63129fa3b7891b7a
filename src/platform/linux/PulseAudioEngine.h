#pragma once

#include "platform/AudioEngine.h"
#include "platform/linux/PulseLoop.h"
#include "platform/linux/TapSlot.h"
#include "runtime/Clock.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace cantomelle {

class PulseAudioHardware;

class PulseInputNode final : public AudioInputNode {
public:
    explicit PulseInputNode(PulseAudioHardware& hardware) : m_hardware(hardware) {}

    bool hasAudioUnit() const override { return true; }
    bool setCurrentDevice(std::uint32_t deviceID) override;
    std::optional<std::uint32_t> currentDevice() const override;
    AudioFormat inputFormat() const override;
    AudioFormat outputFormat() const override { return inputFormat(); }
    std::optional<AudioTapRefusal> installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                              AudioTapBlock block) override;
    void removeTap() override;

    // The input to record: the one set, else the server's default; none when it is not listed.
    std::optional<PulseSource> source() const;
    const std::shared_ptr<TapSlot>& tap() const { return m_tap; }
    std::uint32_t tapFrames() const { return m_tapFrames; }

private:
    PulseAudioHardware& m_hardware;
    std::optional<std::uint32_t> m_device;
    std::shared_ptr<TapSlot> m_tap = std::make_shared<TapSlot>();
    std::uint32_t m_tapFrames = 0;
};

// Records one input of the sound server on the hardware's loop thread, handing the tap buffers
// of exactly the tap's size, reused from one call to the next; the last, at stop, may be shorter.
// A stop first takes what the server captured before it, which on a busy machine can still be
// on its way when the stop comes. Capture ends by itself on the
// first failure of the stream or the connection (a restart of the server, an input unplugged)
// and says so through the configuration change handler; a new engine records again once the
// server is back. The input and format are settled on the main thread by prepare(); start and
// stop wait for the loop thread.
class PulseAudioEngine final : public AudioEngine {
public:
    // How long a start or stop waits for the server.
    static constexpr Seconds serverLimit { 5.0 };
    // How long a stop waits for the audio captured before it.
    static constexpr Seconds drainLimit { 0.5 };

    explicit PulseAudioEngine(PulseAudioHardware& hardware);
    ~PulseAudioEngine() override;

    AudioInputNode& inputNode() override { return m_node; }
    void prepare() override;
    std::optional<AudioEngineStartError> start() override;
    void stop() override;
    bool isRunning() const override { return *m_running; }
    void setConfigurationChangeHandler(std::function<void()> handler) override;

    // The format a source is recorded in: its own when a tap can take it, else 32-bit float.
    static AudioFormat formatOf(const pa_sample_spec& sampleFormat);

    struct Capture;
    // Main thread: what the handler is for; the loop thread posts to it.
    struct Notice {
        std::function<void()> handler;
    };

private:
    std::shared_ptr<PulseLoop> m_loop;
    PulseInputNode m_node;
    QString m_sourceName;
    AudioFormat m_format;
    std::shared_ptr<Capture> m_capture;
    std::shared_ptr<std::atomic<bool>> m_running = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Notice> m_notice = std::make_shared<Notice>();
    QObject m_context; // main-thread receiver of the hardware's notices
};

} // namespace cantomelle
