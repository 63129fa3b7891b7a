/*
 * Names the ways an insertion can end and declares the conversions to and from raw names.
 */
#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

enum class MacInsertionOutcome { notAttempted, blockedBySecureInput, unconfirmed, confirmed };

QString rawValue(MacInsertionOutcome outcome);
std::optional<MacInsertionOutcome> insertionOutcomeFromRawValue(const QString& raw);

} // namespace cantomelle
