/*
 * Builds the microphone menu from the input's devices, with the default first and a missing
 * selection last.
 */
#include "dictation/MicrophoneItems.h"

#include "dictation/AudioInput.h"

#include <algorithm>

namespace cantomelle {

std::vector<MicrophoneItem> microphoneItems(const AudioInput& input)
{
    std::vector<MicrophoneItem> items { { QStringLiteral("System Default · ") + input.defaultDeviceName(), QString() } };
    for (const InputDevice& device : input.devices())
        items.push_back({ device.name, device.uid });
    const QString& selected = input.selectedUID();
    const bool listed = std::any_of(input.devices().begin(), input.devices().end(),
        [&selected](const InputDevice& device) { return device.uid == selected; });
    // An empty selection is the default item itself and adds nothing. A selected "A" with only "B"
    // listed gives three items: default, B and disconnected.
    if (!selected.isEmpty() && !listed)
        items.push_back({ QStringLiteral("Selected microphone disconnected"), selected });
    return items;
}

} // namespace cantomelle
