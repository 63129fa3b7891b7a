#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace cantomelle {

// How a dictation is cleaned up; the raw values are stored with the dictation and in the
// writing preference.
enum class CleanupStyle { unchanged, light, email, message, social, notes };

inline constexpr std::array<CleanupStyle, 6> allCleanupStyles = {
    CleanupStyle::unchanged, CleanupStyle::light,  CleanupStyle::email,
    CleanupStyle::message,   CleanupStyle::social, CleanupStyle::notes,
};

QString rawValue(CleanupStyle style);

// Only an exact, case-sensitive raw value makes a style.
std::optional<CleanupStyle> cleanupStyleFromRawValue(QStringView raw);

size_t qHash(CleanupStyle style, size_t seed = 0);

} // namespace cantomelle
