#pragma once

#include "platform/Sound.h"

#include <QByteArray>

#include <memory>

namespace cantomelle {

// Makes sounds from the bytes of audio files. Used on the main thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // The sound of a WAVE file, or nullptr when the bytes are not a sound this output can play.
    virtual std::unique_ptr<Sound> makeSound(const QByteArray& waveBytes) = 0;
};

} // namespace cantomelle
