#pragma once

#include "platform/SoundOutput.h"

#include <memory>

namespace cantomelle {

class PulseLoop;

// Sounds played on the sound server's default output (PulseAudio, or PipeWire's PulseAudio
// service) over a connection that follows the server through a restart.
class PulseSoundOutput final : public SoundOutput {
public:
    explicit PulseSoundOutput(std::shared_ptr<PulseLoop> loop);
    ~PulseSoundOutput() override;

    std::unique_ptr<Sound> makeSound(const QByteArray& waveBytes) override;

private:
    std::shared_ptr<PulseLoop> m_loop;
};

} // namespace cantomelle
