/*
 * Scans the token keys for cue phrases from left to right. The scan in occurrences also checks the
 * gaps between a cue's words, while cueStarts compares the keys alone.
 */
#include "cleanup/SpokenTakeBackOccurrence.h"

#include "cleanup/SpokenTakeBackPatterns.h"

namespace cantomelle::SpokenTakeBack {

namespace {

bool keysMatch(const Cue& cue, const TokenizedText& text, int i)
{
    const int words = int(cue.words.size());
    if (i + words > text.count())
        return false;
    for (int k = 0; k < words; ++k) {
        if (text.key(i + k) != cue.words[k])
            return false;
    }
    return true;
}

bool gapsMatch(const Cue& cue, const TokenizedText& text, int i)
{
    for (int k = i; k + 1 < i + int(cue.words.size()); ++k) {
        if (!matchesWhole(commaGapPattern(), text.gapAfter(k)))
            return false;
    }
    return true;
}

} // namespace

std::vector<Occurrence> occurrences(const TokenizedText& text)
{
    std::vector<Occurrence> found;
    int i = 0;
    while (i < text.count()) {
        const Cue* match = nullptr;
        // The first cue that fits wins, so where one cue's words begin another's, their order in
        // cues() decides which is found.
        for (const Cue& cue : cues()) {
            if (keysMatch(cue, text, i) && gapsMatch(cue, text, i)) {
                match = &cue;
                break;
            }
        }
        if (!match) {
            ++i;
            continue;
        }
        const int words = int(match->words.size());
        found.push_back({ match, i, i + words - 1 });
        // Resuming after the cue keeps its later words from opening a second occurrence.
        i += words;
    }
    return found;
}

bool cueStarts(const TokenizedText& text, int i)
{
    for (const Cue& cue : cues()) {
        if (keysMatch(cue, text, i))
            return true;
    }
    return false;
}

} // namespace cantomelle::SpokenTakeBack
