#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/SerialQueue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace cantomelle {

// Called on the engine's capture thread for every captured buffer; the buffer is reused after
// the call returns.
using AudioTapBlock = std::function<void(const AudioBuffer&)>;

// Why the platform refused a tap: its error name and, when it gave one, the reason.
struct AudioTapRefusal {
    QString name;
    std::optional<QString> reason;
};

// Why an audio engine did not start.
struct AudioEngineStartError {
    QString description;
};

// The capture side of an audio engine: which input device it reads, its formats and its tap.
class AudioInputNode {
public:
    virtual ~AudioInputNode() = default;

    // False when the node has no input unit to point at a device.
    virtual bool hasAudioUnit() const = 0;
    // False when the unit refuses the device.
    virtual bool setCurrentDevice(std::uint32_t deviceID) = 0;
    // The device the unit reads now; nothing when it cannot be read.
    virtual std::optional<std::uint32_t> currentDevice() const = 0;
    // The formats of bus 0: what the device delivers, and what the node passes on.
    virtual AudioFormat inputFormat() const = 0;
    virtual AudioFormat outputFormat() const = 0;
    // Installs the one tap of bus 0, delivering `bufferFrames` frames per call in `format`.
    virtual std::optional<AudioTapRefusal> installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                                      AudioTapBlock block) = 0;
    virtual void removeTap() = 0;
};

// One capture session on an input device. Built, prepared and destroyed on the main thread;
// started and stopped on a worker through AudioEngineCalls, since both wait for the sound
// server (an engine that never started may be stopped anywhere).
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual AudioInputNode& inputNode() = 0;
    // Main thread, before the start: settles what the start opens.
    virtual void prepare() = 0;
    virtual std::optional<AudioEngineStartError> start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Main thread: the engine's configuration changed (a device came or went, capture stopped).
    virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;

private:
    friend class AudioEngineCalls;
    // Starts and stops run on a worker one after another, in the order asked.
    SerialQueue m_calls;
};

} // namespace cantomelle
