#pragma once

#include "platform/HapticPerformer.h"

#include <vector>

namespace cantomelle::test {

// Records the patterns performed, in order.
class FakeHapticPerformer final : public HapticPerformer {
public:
    void perform(HapticPattern pattern) override { performed.push_back(pattern); }

    std::vector<HapticPattern> performed;
};

} // namespace cantomelle::test
