/*
 * Plays the start and stop cues of a dictation, each paired with a haptic that has its own
 * setting. A cue passes from playCue() through the settings to play(), which loads missing sounds
 * and then restarts the chosen one. Loading prefers the user's file and otherwise hands generated
 * WAVE bytes to the sound output.
 */
#include "recordingfeedback/RecordingSounds.h"

#include "recordingfeedback/RecordingFeatureSettings.h"
#include "platform/HapticPerformer.h"
#include "platform/SoundOutput.h"
#include "runtime/AtomicFile.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

RecordingSounds::RecordingSounds(
    const UserDefaults& defaults, SoundOutput& output, HapticPerformer& haptics, QString libraryFolder)
    : m_defaults(defaults), m_output(output), m_haptics(haptics), m_libraryFolder(std::move(libraryFolder))
{
}

// Defined here because the header only forward-declares Sound, and destroying the two owned sounds
// needs its full type.
RecordingSounds::~RecordingSounds() = default;

void RecordingSounds::playCue(RecordingCue cue)
{
    // Comes before the sound check, so switching the sounds off leaves the haptic alone.
    performHaptic(HapticPattern::generic);
    if (!recordingFeatureEnabled(m_defaults, kRecordingSoundsKey))
        return;
    play(cue);
}

void RecordingSounds::performHaptic(HapticPattern pattern)
{
    if (hapticsEnabled(m_defaults))
        m_haptics.perform(pattern);
}

void RecordingSounds::play(RecordingCue cue)
{
    // A sound that could not be made is tried again at the next play.
    if (!m_start)
        m_start = loadSound(RecordingCue::start);
    if (!m_stop)
        m_stop = loadSound(RecordingCue::stop);
    Sound* sound = cue == RecordingCue::start ? m_start.get() : m_stop.get();
    if (!sound)
        return;
    sound->setVolume(kVolume);
    // Stopped first so that a cue asked for again while it sounds starts over.
    sound->stop();
    sound->play();
}

std::unique_ptr<Sound> RecordingSounds::loadSound(RecordingCue cue) const
{
    const QString fileName
        = cue == RecordingCue::start ? QStringLiteral("dictation-start.wav") : QStringLiteral("dictation-stop.wav");
    // An override that yields no sound for whatever reason falls through to the synthesised cue.
    if (auto sound = overrideSound(fileName))
        return sound;
    return m_output.makeSound(synthesizedCue(cue));
}

std::unique_ptr<Sound> RecordingSounds::overrideSound(const QString& fileName) const
{
    if (m_libraryFolder.isEmpty())
        return nullptr;
    const auto bytes = readFileBounded(m_libraryFolder + QStringLiteral("/Sounds/") + fileName, kOverrideMaxBytes);
    if (!bytes)
        return nullptr;
    return m_output.makeSound(*bytes);
}

} // namespace cantomelle
