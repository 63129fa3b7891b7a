#pragma once

#include <QString>

#include <ostream>

// Failing comparisons show texts, not UTF-16 units. Every test file of this folder
// includes it, so that all of them print a QString the same way.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
