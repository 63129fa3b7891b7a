#pragma once

#include <QString>

#include <vector>

namespace cantomelle {

class AudioInput;

// One choice of the microphone menus: its title and the UID it stores (empty: System Default).
struct MicrophoneItem {
    QString title;
    QString uid;

    friend bool operator==(const MicrophoneItem&, const MicrophoneItem&) = default;
};

// System Default with the default device, every input device in list order, and, while the
// chosen device is gone, the choice itself as "Selected microphone disconnected", so it
// stays shown as chosen. Every microphone menu offers this list.
std::vector<MicrophoneItem> microphoneItems(const AudioInput& input);

} // namespace cantomelle
