/*
 * Converts an insertion outcome to its name and back through one table indexed by the enumerator's
 * value, so both must keep the same order.
 */
#include "input/insertion/InsertionOutcome.h"

#include <array>

namespace cantomelle {

namespace {
constexpr std::array<const char*, 4> kNames{"notAttempted", "blockedBySecureInput", "unconfirmed", "confirmed"};
}

QString rawValue(InsertionOutcome outcome)
{
    return QString::fromLatin1(kNames.at(std::size_t(outcome)));
}

// Compares case-sensitively; an unknown name gives nothing.
std::optional<InsertionOutcome> insertionOutcomeFromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (raw == QLatin1String(kNames[i]))
            return InsertionOutcome(i);
    }
    return std::nullopt;
}

} // namespace cantomelle
