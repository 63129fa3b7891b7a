#pragma once

#include "platform/SoundOutput.h"

#include <memory>
#include <vector>

namespace cantomelle::test {

// A sound output that plays nothing and records every call. It accepts the bytes that a
// WAVE reader accepts, as the real output does, unless told to refuse everything.
class FakeSoundOutput final : public SoundOutput {
public:
    struct Call {
        enum class Kind { setVolume, stop, play };
        int sound; // index into made()
        Kind kind;
        float volume = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    struct Log {
        std::vector<QByteArray> offered; // every makeSound call's bytes, made or not
        std::vector<QByteArray> made; // the bytes of each sound made, by index
        std::vector<Call> calls;
    };

    FakeSoundOutput() : m_log(std::make_shared<Log>()) { }

    std::unique_ptr<Sound> makeSound(const QByteArray& waveBytes) override;

    // As when the platform can make no sound at all.
    bool refuseEverything = false;

    const Log& log() const { return *m_log; }
    // The bytes of the sounds played, in order.
    std::vector<QByteArray> playedBytes() const;

    static Call volume(int sound, float volume) { return { sound, Call::Kind::setVolume, volume }; }
    static Call stop(int sound) { return { sound, Call::Kind::stop }; }
    static Call play(int sound) { return { sound, Call::Kind::play }; }

private:
    // Shared with the sounds, which may outlive the output.
    std::shared_ptr<Log> m_log;
};

} // namespace cantomelle::test
