#pragma once

#include "cleanup/CleanupOutcome.h"

#include <QString>

#include <ostream>

// Failing comparisons show texts and cleanup outcomes, not UTF-16 units. Test files that
// compare them include it, so that all of them print the same way. Header only: a test that
// prints an outcome links the cleanup library anyway.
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
