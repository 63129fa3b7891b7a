#pragma once

namespace cantomelle {

// A short sound held in memory, ready to play at once.
class Sound {
public:
    virtual ~Sound() = default;

    // Linear gain from 0 to 1, applied from the next play on.
    virtual void setVolume(float volume) = 0;
    // Starts from the beginning and returns at once; nothing is heard without an output device.
    virtual void play() = 0;
    // Ends a playback still under way; does nothing otherwise.
    virtual void stop() = 0;
};

} // namespace cantomelle
