/*
 * Walks the words from last to second and lowercases an ordinary capital when the gap before it is
 * no sentence break. All tests read the unchanged text; only the copy is edited.
 */
#include "cleanup/FalseSentenceStarts.h"

#include "cleanup/CleanupRepairSentences.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

namespace cantomelle {

QString lowercaseFalseSentenceStarts(const QString& text)
{
    if (utf8Length(text) > 5000)
        return text;
    const CleanupRepair::Words words = CleanupRepair::words(text);
    // The first word is never changed, so a single word leaves nothing to do.
    if (words.size() < 2)
        return text;
    const std::vector<TextRange> spans = CleanupRepair::protectedSpans(text);
    QString result = text;
    // From the end, so that a change never moves the ranges still to come.
    for (qsizetype d = words.size() - 1; d >= 1; --d) {
        const CleanupRepair::Word& word = words[d];
        // The spans were measured in the original text, as were the word ranges.
        if (!CleanupRepair::hasOrdinaryCapital(words, d, text) || intersectsAny(word.range, spans))
            continue;
        const QStringView gap = CleanupRepair::gapBetween(text, words[d - 1], word);
        if (CleanupRepair::isSentenceBreak(gap, words[d - 1], text))
            continue;
        result.replace(word.range.start, word.range.length, withFirstCharacterLowercased(word.text));
    }
    return result;
}

} // namespace cantomelle
