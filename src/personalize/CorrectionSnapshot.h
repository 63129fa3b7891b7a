#pragma once

#include "platform/Accessibility.h"

#include <QString>

namespace cantomelle {

// One read of a field: its whole text and its selection (length 0 is a caret).
struct CorrectionSnapshot {
    QString value;
    AccessibilityRange selection;

    bool operator==(const CorrectionSnapshot&) const = default;
};

} // namespace cantomelle
