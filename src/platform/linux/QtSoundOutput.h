#pragma once

#include "platform/SoundOutput.h"

namespace cantomelle {

// Sounds played through Qt Multimedia on the default audio output (PulseAudio or PipeWire).
class QtSoundOutput final : public SoundOutput {
public:
    std::unique_ptr<Sound> makeSound(const QByteArray& waveBytes) override;
};

} // namespace cantomelle
