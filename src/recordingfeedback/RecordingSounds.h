#pragma once

#include "platform/HapticPerformer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace cantomelle {

class Sound;
class SoundOutput;
class UserDefaults;

enum class RecordingCue { start, stop };

// The audible cues at the start and stop of a dictation, with the haptic that goes with them.
// Each cue's sound comes from an override file in the library's `Sounds` folder or is
// synthesised; both are loaded on the first play and kept, so a changed override file is
// noticed only by a new object. Main thread only.
class RecordingSounds final {
public:
    static constexpr qint64 kOverrideMaxBytes = 1'000'000;
    static constexpr float kVolume = 0.85f;

    // `libraryFolder` is the application's data folder; empty means it is unknown, and then no
    // override is looked for.
    RecordingSounds(
        const UserDefaults& defaults, SoundOutput& output, HapticPerformer& haptics, QString libraryFolder);
    ~RecordingSounds();
    RecordingSounds(const RecordingSounds&) = delete;
    RecordingSounds& operator=(const RecordingSounds&) = delete;

    // The cue of the recorder: the haptic and the sound, each unless its setting is off.
    void playCue(RecordingCue cue);
    // Plays the sound whatever the settings say, and never a haptic (the settings' previews).
    void play(RecordingCue cue);
    // The haptic of a recorder event, unless haptics are off.
    void performHaptic(HapticPattern pattern);

    // The bytes of a complete WAVE file: mono 16-bit at 44,100 Hz, a rising two-note chime
    // of 0.13 s for the start and a falling one of 0.12 s for the stop.
    static QByteArray synthesizedCue(RecordingCue cue);
    // A WAVE file around little-endian signed 16-bit mono samples; nothing when the sizes do
    // not fit the header's 32-bit fields.
    static std::optional<QByteArray> waveFile(const QByteArray& samples, quint32 sampleRate);

private:
    std::unique_ptr<Sound> loadSound(RecordingCue cue) const;
    std::unique_ptr<Sound> overrideSound(const QString& fileName) const;

    const UserDefaults& m_defaults;
    SoundOutput& m_output;
    HapticPerformer& m_haptics;
    QString m_libraryFolder;
    std::unique_ptr<Sound> m_start;
    std::unique_ptr<Sound> m_stop;
};

} // namespace cantomelle
