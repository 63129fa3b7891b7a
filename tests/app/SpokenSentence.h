#pragma once

#include "store/CaptureResult.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace cantomelle::test {

class DesktopUser;
class SpeakerListener;
class SpeakersAndMicrophone;

// Debian's recording of one spoken sentence (pocketsphinx-testdata) and what it says.
inline const QString kSpokenRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");
inline const QString kSpokenSentence = QStringLiteral("go forward ten meters");

// The literal sentence, allowing for a capital first letter and a closing mark.
bool isTheSpokenSentence(const QString& text);

// The history of the program's library file; nothing while it cannot be read.
std::optional<std::vector<CaptureResult>> historyIn(const QString& libraryFile);

// Waits until the history holds `count` dictations, the newest one cleaned up; nothing when
// it did not within `timeoutMs`.
std::optional<std::vector<CaptureResult>> keptHistory(const QString& libraryFile, std::size_t count, int timeoutMs);

// Dictates the sentence as a person does: the shortcut once the speakers are quiet, the start
// cue, the sentence into the microphone, the shortcut, the stop cue. Nothing when every step
// came within `timeoutMs`, else the step that did not.
std::optional<QString> dictateTheSentence(
    DesktopUser& user, SpeakersAndMicrophone& audio, SpeakerListener& listener, int timeoutMs);

} // namespace cantomelle::test
