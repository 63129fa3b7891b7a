/*
 * Splits a text into pattern-matched words and the gaps around them, so that a repair can compare
 * words by key and still put the exact punctuation and spacing back. Each Word's range indexes the
 * string it was taken from, so words and text have to be passed on together, and a changed text
 * needs a new split. Two texts are compared by aligning the keys of their words.
 */
#include "cleanup/CleanupRepairWords.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"

#include <cstdint>

namespace cantomelle::CleanupRepair {

QString wordKey(QStringView text)
{
    return text.toString().toLower().replace(QChar(0x2019), u'\'');
}

Words words(const QString& text)
{
    Words result;
    for (const RegexMatch& match : wordPattern().allMatches(text)) {
        const QString written = match.captured(text);
        result.push_back(Word{match.range(), written, wordKey(written)});
    }
    return result;
}

QStringView gapBetween(const QString& text, const Word& first, const Word& second)
{
    return QStringView(text).mid(first.range.end(), second.range.start - first.range.end());
}

QStringList gaps(const Words& words, const QString& text)
{
    QStringList result;
    qsizetype position = 0;
    for (const Word& word : words) {
        result << text.mid(position, word.range.start - position);
        position = word.range.end();
    }
    // Added even when empty, so that gaps and words interleave back into the exact text; with no
    // words the whole text is the one gap.
    result << text.mid(position);
    return result;
}

std::optional<Word> adjacentWord(const Words& words, qsizetype index, int offset, const QString& text)
{
    const qsizetype other = index + offset;
    // index is checked as well as other: index -1 with offset 1 would give a valid other of 0.
    if (index < 0 || index >= words.size() || other < 0 || other >= words.size())
        return std::nullopt;
    // min and max put the pair in text order, as gapBetween needs; offset -1 would otherwise give
    // a negative length.
    const QStringView gap = gapBetween(text, words[std::min(index, other)], words[std::max(index, other)]);
    if (gap.isEmpty() || !isSpacesAndTabs(gap))
        return std::nullopt;
    return words[other];
}

std::vector<TextRange> protectedSpans(const QString& text)
{
    std::vector<TextRange> spans;
    appendMatchRanges(protectedSpanPattern(), text, spans);
    // Every address holds an at sign; without one the costly scan finds nothing.
    if (text.contains(u'@'))
        appendMatchRanges(emailAddressPattern(), text, spans);
    return spans;
}

std::vector<std::pair<qsizetype, qsizetype>> alignKeys(const QStringList& a, const QStringList& b)
{
    const qsizetype rows = a.size() + 1;
    const qsizetype columns = b.size() + 1;
    std::vector<uint32_t> table(std::size_t(rows * columns), 0);
    auto at = [&](qsizetype i, qsizetype j) -> uint32_t& { return table[std::size_t(i * columns + j)]; };
    // at(i, j) becomes the length of the longest common subsequence of a from i and b from j.
    // Filling from the end finds the cells it needs ready, and the extra last row and column stay
    // 0.
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    std::vector<std::pair<qsizetype, qsizetype>> pairs;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // A pair is taken only if skipping a[i] would shorten the result. For a = [x, x] and b =
        // [x], at(0, 0) and at(1, 0) are both 1, so the first x is passed over and the pair is (1,
        // 0).
        if (a[i] == b[j] && at(i + 1, j) < at(i, j)) {
            pairs.emplace_back(i, j);
            ++i;
            ++j;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            ++j;
        } else {
            ++i;
        }
    }
    return pairs;
}

} // namespace cantomelle::CleanupRepair
