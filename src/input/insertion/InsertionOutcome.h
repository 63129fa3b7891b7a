#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

enum class InsertionOutcome { notAttempted, blockedBySecureInput, unconfirmed, confirmed };

QString rawValue(InsertionOutcome outcome);
std::optional<InsertionOutcome> insertionOutcomeFromRawValue(const QString& raw);

} // namespace cantomelle
