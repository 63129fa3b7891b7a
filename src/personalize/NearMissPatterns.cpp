/*
 * Holds the two token patterns shared by the repairs, each compiled once on first use, and a test
 * for a text that is one whole token.
 */
#include "personalize/NearMissPatterns.h"

namespace cantomelle::DictionaryNearMatch {

using namespace Qt::StringLiterals;

const Regex& wordTokenPattern()
{
    static const Regex pattern(uR"re([\p{L}\p{M}\p{N}]+)re"_s);
    return pattern;
}

const Regex& domainLikePattern()
{
    static const Regex pattern(
        uR"re((?<![\p{L}\p{N}@/._-])[\p{L}\p{N}][\p{L}\p{N}-]*(?:\.[\p{L}\p{N}][\p{L}\p{N}-]*)+(?![\p{L}\p{N}@_-]))re"_s);
    return pattern;
}

bool matchesWhole(const Regex& pattern, QStringView text)
{
    // Empty text gives false with both patterns above, as each needs at least one character.
    // "build hub" gives two word matches and fails too.
    const std::vector<RegexMatch> matches = pattern.allMatches(text);
    return matches.size() == 1 && matches.front().range() == TextRange { 0, text.size() };
}

} // namespace cantomelle::DictionaryNearMatch
