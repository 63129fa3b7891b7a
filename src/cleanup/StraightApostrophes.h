#pragma once

#include <QString>

namespace cantomelle {

// Puts straight apostrophes back inside words ("don’t" → "don't") when the spoken
// transcript had no typographic one. Quotation marks around words stay.
QString restoreStraightApostrophes(const QString& edited, const QString& spokenTranscript);

} // namespace cantomelle
