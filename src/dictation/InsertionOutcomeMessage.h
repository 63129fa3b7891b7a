#pragma once

#include "input/insertion/MacInsertionOutcome.h"

#include <QString>

namespace cantomelle {

// The status line after a delivery: how the insertion went and whether the history kept
// the dictation.
QString insertionOutcomeMessage(MacInsertionOutcome outcome, bool saved);

} // namespace cantomelle
