#pragma once

#include "platform/AudioHardware.h"
#include "platform/linux/PulseLoop.h"

#include <atomic>
#include <map>
#include <memory>

namespace cantomelle {

// The inputs the sound server offers (its sources, less the monitors of outputs), from a
// connection of their own that follows the server through restarts: while the server is gone
// the list is empty, and it fills again when the server is back. Each input gets a small
// identifier for the life of the program; its UID is the source's name.
class PulseAudioHardware final : public AudioHardware {
    Q_OBJECT

public:
    explicit PulseAudioHardware(std::shared_ptr<PulseLoop> loop, QObject* parent = nullptr);
    ~PulseAudioHardware() override;

    std::vector<Device> devices() const override;
    std::optional<std::uint32_t> defaultInputDevice() const override;
    std::unique_ptr<AudioEngine> makeEngine() override;

    // The listed input with that identifier.
    std::optional<PulseSource> source(std::uint32_t id) const;
    std::uint32_t idOf(const QString& sourceName) const;
    const std::shared_ptr<PulseLoop>& loop() const { return m_loop; }

private:
    std::shared_ptr<PulseLoop> m_loop;
    // Set on the loop thread once the listener is in.
    std::shared_ptr<std::atomic<int>> m_listener = std::make_shared<std::atomic<int>>(0);
    mutable std::map<QString, std::uint32_t> m_ids;
};

} // namespace cantomelle
