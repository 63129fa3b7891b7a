#pragma once

#include "platform/AudioEngine.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// The computer's audio devices as the system reports them, and the engines that capture from
// them. Main thread.
class AudioHardware : public QObject {
    Q_OBJECT

public:
    // One device as listed, before any filtering: identifiers stay stable while the program runs.
    struct Device {
        std::uint32_t id = 0;
        bool hasInputStreams = false;
        std::optional<QString> uid;
        std::optional<QString> name;
    };

    using QObject::QObject;

    // Every device, in the system's order; empty when the list cannot be read.
    virtual std::vector<Device> devices() const = 0;
    // The system's default input device; nothing when it cannot be read (0 is no device).
    virtual std::optional<std::uint32_t> defaultInputDevice() const = 0;
    // A new engine whose input node reads the default input until pointed at another device.
    virtual std::unique_ptr<AudioEngine> makeEngine() = 0;

Q_SIGNALS:
    void devicesChanged();
    void defaultInputChanged();
};

} // namespace cantomelle
