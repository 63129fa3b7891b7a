#pragma once

#include <QString>

class QMenu;

namespace cantomelle {

class AudioInput;

inline const QString microphoneMenuFootnote = QStringLiteral("Changes apply to the next recording");

// Adds the section headed "Microphone" with the microphone items, the chosen one checked;
// picking another stores it at once.
void addMicrophoneSection(QMenu& menu, AudioInput& input);

} // namespace cantomelle
