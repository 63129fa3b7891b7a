#pragma once

#include <array>
#include <optional>

namespace cantomelle {

// The stretches of the setup, drawn as the segments of its progress bar. Never stored.
enum class SetupSection { aboutYou = 0, picks = 1, setUp = 2, done = 3 };

inline constexpr std::array<SetupSection, 4> allSetupSections { SetupSection::aboutYou, SetupSection::picks,
    SetupSection::setUp, SetupSection::done };

// Nothing for a number outside 0 to 3.
inline std::optional<SetupSection> setupSectionFromRawValue(int raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return SetupSection(raw);
}

} // namespace cantomelle
