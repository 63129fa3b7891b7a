#pragma once

#include "cleanup/CleanupOutcome.h"

#include <QString>

#include <ostream>

// Failing comparisons show texts, not UTF-16 units. Every test file of this folder
// includes it, so that all of them print a QString the same way.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace cantomelle {

inline void PrintTo(const CleanupOutcome& outcome, std::ostream* os)
{
    *os << "{\"" << outcome.text.toStdString() << "\", " << outcome.state.toStdString() << ", "
        << outcome.milliseconds << " ms";
    if (outcome.candidate)
        *os << ", candidate \"" << outcome.candidate->toStdString() << '"';
    if (outcome.errorKind)
        *os << ", " << outcome.errorKind->toStdString();
    *os << '}';
}

} // namespace cantomelle
