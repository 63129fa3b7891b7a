#pragma once

#include "platform/HapticPerformer.h"

namespace cantomelle {

// Linux desktops have no haptic trackpad feedback to drive, so every pattern passes without
// effect; the settings that gate haptics are still read by their callers.
class LinuxHapticPerformer final : public HapticPerformer {
public:
    void perform(HapticPattern) override { }
};

} // namespace cantomelle
