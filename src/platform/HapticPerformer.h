#pragma once

namespace cantomelle {

enum class HapticPattern { generic, alignment, levelChange };

// The system's default haptic feedback; each pattern is performed at once.
class HapticPerformer {
public:
    virtual ~HapticPerformer() = default;

    virtual void perform(HapticPattern pattern) = 0;
};

} // namespace cantomelle
