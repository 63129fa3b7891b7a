#pragma once

#include "platform/AudioHardware.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace cantomelle::test {

// What the next engines' input nodes do, set by the test before the engine is made.
struct FakeNodeScript {
    bool hasAudioUnit = true;
    bool refusesDevice = false;
    // The unit reports this device instead of the one set.
    std::optional<std::uint32_t> readsBackDevice;
    AudioFormat inputFormat{AudioSampleType::float32, 48000, 1, false};
    AudioFormat outputFormat{AudioSampleType::float32, 48000, 1, false};
    // The first N tap installations (counted across engines) are refused.
    int tapRefusals = 0;
    bool startFails = false;
};

class FakeAudioEngine;

// Holds the engines' starts or stops on their workers while the test holds it, as a sound
// server that does not answer would.
class FakeAudioGate {
public:
    ~FakeAudioGate() { release(); }
    void hold();
    void release();
    // Worker: returns once the gate is not held.
    void pass();
    // How many calls wait at the gate now.
    int waiting() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_opened;
    bool m_held = false;
    int m_waiting = 0;
};

// Devices and engines the test scripts; every engine made stays reachable through `engines`.
class FakeAudioHardware final : public AudioHardware {
public:
    std::vector<Device> devices() const override { return listed; }
    std::optional<std::uint32_t> defaultInputDevice() const override { return defaultDevice; }
    std::unique_ptr<AudioEngine> makeEngine() override;

    // Adds a device with input streams.
    void addInput(std::uint32_t id, const QString& uid, const QString& name);
    FakeAudioEngine* lastEngine() const { return engines.empty() ? nullptr : engines.back(); }

    std::vector<Device> listed;
    std::optional<std::uint32_t> defaultDevice;
    FakeNodeScript script;
    std::vector<FakeAudioEngine*> engines; // not owned
    FakeAudioGate startGate;
    FakeAudioGate stopGate;
    int tapsRefused = 0;
    int enginesMade = 0;
};

class FakeInputNode final : public AudioInputNode {
public:
    FakeInputNode(FakeAudioHardware& hardware) : m_hardware(hardware), m_script(hardware.script) {}

    bool hasAudioUnit() const override { return m_script.hasAudioUnit; }
    bool setCurrentDevice(std::uint32_t deviceID) override;
    std::optional<std::uint32_t> currentDevice() const override { return m_device; }
    AudioFormat inputFormat() const override { return m_script.inputFormat; }
    AudioFormat outputFormat() const override { return m_script.outputFormat; }
    std::optional<AudioTapRefusal> installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                              AudioTapBlock block) override;
    void removeTap() override { tap = nullptr; }

    AudioTapBlock tap;
    std::uint32_t tapFrames = 0;
    AudioFormat tapFormat;

private:
    FakeAudioHardware& m_hardware;
    FakeNodeScript m_script;
    std::optional<std::uint32_t> m_device;
};

// An engine whose capture is a fake source: the test delivers buffers to the tap, either at
// once on its own thread or from a source thread as fast as the tap takes them.
class FakeAudioEngine final : public AudioEngine {
public:
    FakeAudioEngine(FakeAudioHardware& hardware);
    ~FakeAudioEngine() override;

    AudioInputNode& inputNode() override { return m_node; }
    void prepare() override { prepared = true; }
    std::optional<AudioEngineStartError> start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void setConfigurationChangeHandler(std::function<void()> handler) override { m_onChange = std::move(handler); }

    // Hands the buffer to the tap on the calling thread.
    void deliver(const AudioBuffer& buffer);
    // Plays the buffers into the tap from a thread of the source, as fast as the tap takes them.
    void playOnSourceThread(std::vector<std::shared_ptr<AudioBuffer>> buffers);
    void waitForSource();
    // The capture stopped by itself (a device went away) and the configuration changed.
    void loseDevice();
    // The configuration changed while the capture goes on.
    void changeConfiguration();

    FakeInputNode& node() { return m_node; }
    bool prepared = false;
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // Whether a start or a stop of this engine ran on the main thread.
    std::atomic<bool> startedOnMainThread{false};
    std::atomic<bool> stoppedOnMainThread{false};

private:
    FakeAudioHardware& m_hardware;
    FakeInputNode m_node;
    std::atomic<bool> m_running{false};
    std::function<void()> m_onChange;
    std::thread m_source;
};

} // namespace cantomelle::test
