/*
 * Walks the spoken words and the cleaned tokens side by side and stops at the first mismatch or at
 * the last token.
 */
#include "livecleanup/live/CleanedWordAlignment.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/CleanupRepairWords.h"
#include "cleanup/CleanupWordSets.h"
#include "livecleanup/live/TailCharacters.h"

#include <algorithm>
#include <vector>

namespace cantomelle {

std::optional<qsizetype> alignCleanedWords(QStringView piece, const QStringList& cleanedTokens, bool skipHesitations)
{
    if (cleanedTokens.isEmpty())
        return std::nullopt;
    // The starts must be sorted for the binary search.
    const std::vector<qsizetype> starts = tail::characterStarts(piece);
    const auto onCharacterBoundary
        = [&starts](qsizetype position) { return std::binary_search(starts.begin(), starts.end(), position); };
    qsizetype matched = 0;
    for (const RegexMatch& match : wordPattern().allMatches(piece)) {
        const TextRange range = match.range();
        if (!onCharacterBoundary(range.start) || !onCharacterBoundary(range.end()))
            return std::nullopt;
        const QString key = CleanupRepair::wordKey(piece.mid(range.start, range.length));
        // With "um send it now", the tokens "send" and "it", and "um" skipped as a hesitation, the
        // result is 10, just after "it". The token is compared first, so a hesitation kept in the
        // cleaned text still counts as a match.
        if (key == cleanedTokens[matched]) {
            if (++matched == cleanedTokens.size())
                return range.end();
        } else if (!skipHesitations || !hesitationWords().contains(key)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace cantomelle
