#pragma once

#include <QString>

#include "TextPrinter.h"

#include <ostream>

namespace cantomelle::test {

// One row of a table of texts in and texts out; `output` nullptr means unchanged.
struct TextCase {
    const char16_t* input;
    const char16_t* output;

    QString in() const { return QString::fromUtf16(input); }
    QString out() const { return output ? QString::fromUtf16(output) : in(); }
};

inline std::ostream& operator<<(std::ostream& os, const TextCase& c)
{
    return os << '"' << c.in().toStdString() << '"';
}

// A text of exactly `bytes` UTF-8 bytes that starts with `start`, padded with words.
inline QString paddedToBytes(const QString& start, qsizetype bytes)
{
    QString text = start;
    while (text.toUtf8().size() + 5 <= bytes)
        text += QStringLiteral(" word");
    while (text.toUtf8().size() < bytes)
        text += u'.';
    return text;
}

} // namespace cantomelle::test
