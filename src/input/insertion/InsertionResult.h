#pragma once

#include "input/insertion/InsertionOutcome.h"

#include <QString>

namespace cantomelle {

// How an insertion went, and the text it put in: the dictation with the joining space in
// front when one was needed, as the field was to receive it whether or not it did.
struct InsertionResult {
    InsertionOutcome outcome = InsertionOutcome::notAttempted;
    QString typed;
};

} // namespace cantomelle
