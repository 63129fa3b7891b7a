#pragma once

#include "platform/Sound.h"

#include <pulse/sample.h>

#include <QByteArray>

#include <memory>

namespace cantomelle {

class PulseLoop;

// One in-memory sound played over a connection to the sound server that comes back after
// the server restarts; each play opens a stream on the output that is the default then.
class PulseSound final : public Sound {
public:
    PulseSound(std::shared_ptr<PulseLoop> loop, pa_sample_spec sampleFormat, QByteArray samples);
    ~PulseSound() override;

    void setVolume(float volume) override;
    void play() override;
    void stop() override;

private:
    struct Playback;

    std::shared_ptr<PulseLoop> m_loop;
    std::shared_ptr<Playback> m_playback;
    float m_volume = 1.0f;
};

} // namespace cantomelle
