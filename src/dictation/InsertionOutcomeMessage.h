#pragma once

#include "input/insertion/InsertionOutcome.h"

#include <QString>

namespace cantomelle {

// The status line after a delivery: how the insertion went and whether the history kept
// the dictation.
QString insertionOutcomeMessage(InsertionOutcome outcome, bool saved);

} // namespace cantomelle
