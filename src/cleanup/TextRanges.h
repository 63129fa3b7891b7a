#pragma once

#include "runtime/Regex.h"

#include <QStringView>

#include <vector>

namespace cantomelle {

// True when the two ranges share at least one unit.
inline bool intersects(TextRange a, TextRange b)
{
    return std::max(a.start, b.start) < std::min(a.end(), b.end());
}

inline bool intersectsAny(TextRange range, const std::vector<TextRange>& spans)
{
    for (const TextRange& span : spans) {
        if (intersects(range, span))
            return true;
    }
    return false;
}

// True when the range meets one of the spans, also when they only touch at an end.
inline bool touchesAny(TextRange range, const std::vector<TextRange>& spans)
{
    for (const TextRange& span : spans) {
        if (span.start <= range.end() && span.end() >= range.start)
            return true;
    }
    return false;
}

// Appends the range of every match of the pattern in the whole text.
inline void appendMatchRanges(const Regex& pattern, QStringView text, std::vector<TextRange>& ranges)
{
    for (const RegexMatch& match : pattern.allMatches(text))
        ranges.push_back(match.range());
}

} // namespace cantomelle
