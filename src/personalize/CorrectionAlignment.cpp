/*
 * Compares the words that were dictated into a field with the words that stand there now, and
 * returns the differences that look like spelling fixes. Alignment cuts the unchanged text around
 * the dictation off the field and splits both sides into words. diffCorrections then drops equal
 * words at both ends, finds the changed hunks by longest common subsequence, tries to split wide
 * hunks into one-word pieces, and returns a correction for each piece or none at all. Very small
 * and very large changes go to Alignment::single instead, which accepts one changed word with
 * identical text around it.
 */
#include "personalize/CorrectionAlignment.h"

#include "personalize/CorrectionWordChecks.h"
#include "personalize/LearnableWords.h"
#include "personalize/PhoneticWordKeys.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Bounds the table in changedHunks: at 200 words on each side it has 201 * 201 = 40401 two-byte
// cells, and no common length can overflow a quint16.
constexpr qsizetype kLongestChangedSpan = 200;
// Applies twice in diffCorrections, to the hunks before splitting and to the pieces after it.
constexpr std::size_t kMostHunks = 8;
// Also limits how deep extendGroupings recurses from splitHunks, as it goes one level down for
// each present word.
constexpr qsizetype kMostSplitWords = 8;

// The result is a view into `text`, which must outlive it. The run must hold at least one word,
// since words[end - 1] is read. Whatever stands between the words is included, so a run of two
// words comes back with its space.
QStringView spanOf(const QString& text, const std::vector<CorrectionWord>& words, qsizetype first, qsizetype end)
{
    const qsizetype start = words[first].range.start;
    return QStringView(text).mid(start, words[end - 1].range.end() - start);
}

// One dictated run against one present word: spelled or sounding alike.
bool runSoundsLike(QStringView run, qsizetype runWords, QStringView word)
{
    const double distance = DictionaryNearMatch::soundDistance(run, word);
    // Several words have only the sound distance to go by, with a looser limit. At a distance of
    // 0.4 a two-word run passes, while a single word needs one of the other two checks.
    if (runWords > 1)
        return distance <= 0.5;
    return isNearMissSpelling(run, word) || distance <= 0.34 || soundsLikeCapitalisedName(run, word);
}

// A read of the field set against the window: what now stands where the dictation was.
class Alignment {
public:
    static std::optional<Alignment> of(const QString& text, const CorrectionWindow& window)
    {
        // When the window's newline was a placeholder and the field no longer ends in one, nothing
        // is required after the dictation, so the field still matches.
        const bool droppedNewline = window.placeholderNewline && !text.endsWith(u'\n');
        // Both branches produce a temporary QString, and binding it to the reference keeps it
        // alive until the function returns.
        const QString& tail = droppedNewline ? QString() : window.after;
        // The last test catches ends that overlap: with "ab" before, "b" after and the text "ab",
        // both affix tests pass, but 2 < 3 and the middle would get a length of -1.
        if (text.size() > kCorrectionFieldLimit || !text.startsWith(window.before) || !text.endsWith(tail)
            || text.size() < window.before.size() + tail.size())
            return std::nullopt;
        return Alignment(window, text.mid(window.before.size(), text.size() - window.before.size() - tail.size()));
    }

    const std::vector<CorrectionWord>& dictated() const { return m_dictated; }
    const std::vector<CorrectionWord>& present() const { return m_present; }
    const QString& inserted() const { return m_window.inserted; }

    // The checks every corrected word passes, after the shape of its piece.
    bool wordChecksHold(QStringView original, qsizetype dictatedWords, const CorrectionWord& word) const
    {
        return !hasNonWordCharacters(original) && learnableWords(word.text)
            && runSoundsLike(original, dictatedWords, word.text) && !looksLikeAddressPart(m_middle, word.range);
    }

    // The counts come first because the indexing below needs a word on each side. One present word
    // may stand for up to three dictated words; a fourth is refused, and so is a piece whose text
    // did not change.
    bool pieceChecksHold(const CorrectionHunk& piece) const
    {
        if (piece.presentCount() != 1 || piece.dictatedCount() < 1 || piece.dictatedCount() > 3)
            return false;
        const CorrectionWord& word = m_present[piece.presentFirst];
        return m_dictated[piece.dictatedFirst].text != word.text
            && wordChecksHold(originalOf(piece), piece.dictatedCount(), word);
    }

    QStringView originalOf(const CorrectionHunk& piece) const
    {
        return spanOf(m_window.inserted, m_dictated, piece.dictatedFirst, piece.dictatedEnd);
    }

    SpellingCorrection correctionOf(QStringView original, const CorrectionWord& word) const
    {
        // The word's range counts from the start of the middle, so the length of the text before
        // is added: with 10 characters before and the word at 4, the range starts at 14. The
        // length is that of the raw field text and can differ from the size of the composed
        // spelling.
        return SpellingCorrection {
            .spelling = word.text.normalized(QString::NormalizationForm_C),
            .original = original.toString(),
            .range = { m_window.before.size() + word.range.start, word.range.length },
            .atSentenceStart = startsSentence(m_window.before, m_middle, word.range.start),
            .splitMessage = false,
        };
    }

    // The inserted text with each piece's dictated words replaced by its present words
    // equals the middle: nothing else changed.
    bool reconstructs(const std::vector<CorrectionHunk>& pieces) const
    {
        QString rebuilt = m_window.inserted;
        // Goes from the last piece to the first, so that a replacement of another length does not
        // shift positions still to be used. The pieces must be in field order and hold words on
        // both sides, because rangeOf reads the word before each end.
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            const TextRange from = rangeOf(m_dictated, piece->dictatedFirst, piece->dictatedEnd);
            const TextRange to = rangeOf(m_present, piece->presentFirst, piece->presentEnd);
            const QStringView present = QStringView(m_middle).mid(to.start, to.length);
            rebuilt.replace(from.start, from.length, present.data(), present.size());
        }
        // The word lists leave out what stands between words, so this comparison is what notices a
        // changed space or comma.
        return rebuilt == m_middle;
    }

    std::optional<SpellingCorrection> single() const
    {
        const qsizetype dictatedCount = qsizetype(m_dictated.size());
        const qsizetype presentCount = qsizetype(m_present.size());
        if (presentCount == 0 || dictatedCount < presentCount || dictatedCount > presentCount + 2)
            return std::nullopt;
        // The number of dictated words the one present word swallows beyond the first. With "call
        // can to melle now" against "call Cantomelle now", extra is 5 - 3 = 2, the lists first
        // differ at index 1, and the original runs from "can" to the end of "melle".
        const qsizetype extra = dictatedCount - presentCount;
        for (qsizetype i = 0; i < presentCount; ++i) {
            if (m_dictated[i].text == m_present[i].text)
                continue;
            const CorrectionWord& word = m_present[i];
            const qsizetype start = m_dictated[i].range.start;
            const qsizetype end = m_dictated[i + extra].range.end();
            const QStringView inserted(m_window.inserted);
            const QStringView middle(m_middle);
            // Compares the raw text on both sides of the change, not just the words. The first
            // difference therefore settles the result, and no later index needs a look.
            if (inserted.first(start) != middle.first(word.range.start)
                || inserted.mid(end) != middle.mid(word.range.end()))
                return std::nullopt;
            const QStringView original = inserted.mid(start, end - start);
            if (!wordChecksHold(original, extra + 1, word))
                return std::nullopt;
            return correctionOf(original, word);
        }
        // Reached when each present word equals its counterpart: nothing changed, or only words at
        // the end of the dictation are gone.
        return std::nullopt;
    }

private:
    Alignment(const CorrectionWindow& window, QString middle)
        : m_window(window),
          m_middle(std::move(middle)),
          m_dictated(correctionWords(window.inserted)),
          m_present(correctionWords(m_middle))
    {
    }

    static TextRange rangeOf(const std::vector<CorrectionWord>& words, qsizetype first, qsizetype end)
    {
        return { words[first].range.start, words[end - 1].range.end() - words[first].range.start };
    }

    // Held by reference, so the window must outlive the alignment.
    const CorrectionWindow& m_window;
    // Has to stay declared before m_present, which is built from it; members are initialised in
    // the order of declaration.
    QString m_middle;
    std::vector<CorrectionWord> m_dictated;
    std::vector<CorrectionWord> m_present;
};

std::vector<SpellingCorrection> listOf(const std::optional<SpellingCorrection>& correction)
{
    return correction ? std::vector { *correction } : std::vector<SpellingCorrection> {};
}

// The changed stretches between the common ends, by the longest common subsequence.
std::vector<CorrectionHunk> changedHunks(const std::vector<CorrectionWord>& d, const std::vector<CorrectionWord>& p,
    qsizetype common, qsizetype dictatedEnd, qsizetype presentEnd)
{
    const qsizetype rows = dictatedEnd - common;
    const qsizetype columns = presentEnd - common;
    // The extra row and column stay zero, so the fill can read i + 1 and j + 1 at the edges
    // without a test.
    std::vector<quint16> table(std::size_t((rows + 1) * (columns + 1)), 0);
    const auto cell = [&](qsizetype i, qsizetype j) -> quint16& {
        return table[std::size_t((i - common) * (columns + 1) + (j - common))];
    };
    // Each cell gets the length of the longest common subsequence of the words from i and from j
    // to the end. Filling backwards lets the walk below run forwards and emit hunks in field
    // order.
    for (qsizetype i = dictatedEnd - 1; i >= common; --i) {
        for (qsizetype j = presentEnd - 1; j >= common; --j) {
            cell(i, j) = d[i].text == p[j].text ? quint16(cell(i + 1, j + 1) + 1)
                                                : std::max(cell(i + 1, j), cell(i, j + 1));
        }
    }
    std::vector<CorrectionHunk> hunks;
    qsizetype i = common;
    qsizetype j = common;
    CorrectionHunk open { i, i, j, j };
    // Closes the stretch between the last matching pair and the current position. The test keeps
    // two matches in a row from producing an empty hunk.
    const auto emitPassedOver = [&] {
        if (i > open.dictatedFirst || j > open.presentFirst)
            hunks.push_back({ open.dictatedFirst, i, open.presentFirst, j });
    };
    // For dictated {b, same, d} and present {x, same, y}, the walk passes over x and b, emits {0,
    // 1, 0, 1} at the match, and emits {2, 3, 2, 3} after the loop.
    while (i < dictatedEnd || j < presentEnd) {
        if (i < dictatedEnd && j < presentEnd && d[i].text == p[j].text) {
            emitPassedOver();
            ++i;
            ++j;
            open = { i, i, j, j };
        } else if (i == dictatedEnd) {
            ++j;
        } else if (j == presentEnd) {
            ++i;
        } else if (cell(i, j + 1) >= cell(i + 1, j)) {
            // A tie lands here, so the present word is passed over first. The step stays inside
            // the open hunk, which only a match or the end closes.
            ++j;
        } else {
            ++i;
        }
    }
    emitPassedOver();
    return hunks;
}

// Depth-first search that gives the word at presentAt one, two or three dictated words and
// recurses for the next. Four dictated words against two present ones are tried as 1+3, 2+2 and
// 3+1, as far as the sound check lets them. `current` holds the choices made so far and is back in
// its former state on return.
void extendGroupings(const CorrectionHunk& hunk, qsizetype presentAt, qsizetype dictatedAt, const QString& inserted,
    const std::vector<CorrectionWord>& dictated, const std::vector<CorrectionWord>& present,
    std::vector<CorrectionHunk>& current, std::vector<std::vector<CorrectionHunk>>& found)
{
    if (presentAt == hunk.presentEnd) {
        if (dictatedAt == hunk.dictatedEnd)
            found.push_back(current);
        return;
    }
    const CorrectionWord& word = present[presentAt];
    // Each present word needs a run of its own, so one that cannot be learned rules out any
    // grouping.
    if (!learnableWords(word.text))
        return;
    const qsizetype presentLeft = hunk.presentEnd - presentAt - 1;
    for (qsizetype length = 1; length <= 3; ++length) {
        const qsizetype next = dictatedAt + length;
        // Stops instead of skipping, because a longer run would overshoot as well, or leave even
        // fewer dictated words for the presentLeft words that need at least one each.
        if (next > hunk.dictatedEnd || hunk.dictatedEnd - next < presentLeft)
            break;
        if (!runSoundsLike(spanOf(inserted, dictated, dictatedAt, next), length, word.text))
            continue;
        current.push_back({ dictatedAt, next, presentAt, presentAt + 1 });
        extendGroupings(hunk, presentAt + 1, next, inserted, dictated, present, current, found);
        current.pop_back();
    }
}

// The pieces of every hunk but `replaced`, which gives way to `grouping`.
std::vector<CorrectionHunk> piecesWith(
    const std::vector<CorrectionHunk>& hunks, std::size_t replaced, const std::vector<CorrectionHunk>& grouping)
{
    std::vector<CorrectionHunk> pieces(hunks.begin(), hunks.begin() + qsizetype(replaced));
    pieces.insert(pieces.end(), grouping.begin(), grouping.end());
    pieces.insert(pieces.end(), hunks.begin() + qsizetype(replaced) + 1, hunks.end());
    return pieces;
}

// A hunk with one present word is already a single piece. Five dictated words against three
// present ones qualify; six against three do not, as only two extra words are allowed.
bool offeredForSplitting(const CorrectionHunk& hunk)
{
    const qsizetype extra = hunk.dictatedCount() - hunk.presentCount();
    return hunk.presentCount() >= 2 && hunk.presentCount() <= kMostSplitWords && extra >= 0 && extra <= 2;
}

// Each hunk, or its one trusted split.
std::vector<CorrectionHunk> splitHunks(const std::vector<CorrectionHunk>& hunks, int budget, const Alignment& a)
{
    std::vector<CorrectionHunk> pieces;
    // The budget counts pieces and is shared by all hunks of one read: 48 pays for 16 groupings of
    // three. Once a grouping would overdraw it, later hunks are kept whole.
    bool budgetSpent = false;
    for (std::size_t h = 0; h < hunks.size(); ++h) {
        const CorrectionHunk& hunk = hunks[h];
        std::optional<std::vector<CorrectionHunk>> chosen;
        int successes = 0;
        if (offeredForSplitting(hunk) && !budgetSpent) {
            for (const auto& grouping : correctionGroupings(hunk, a.inserted(), a.dictated(), a.present())) {
                if (budget - int(grouping.size()) < 0) {
                    budgetSpent = true;
                    break;
                }
                budget -= int(grouping.size());
                const bool passes = std::all_of(grouping.begin(), grouping.end(),
                    [&](const CorrectionHunk& piece) { return a.pieceChecksHold(piece); });
                // The other hunks go in unsplit, so this tests one grouping at a time.
                if (passes && a.reconstructs(piecesWith(hunks, h, grouping))) {
                    chosen = grouping;
                    // A second grouping that works makes the split ambiguous, so the search ends
                    // and the hunk stays whole.
                    if (++successes == 2)
                        break;
                }
            }
        }
        if (successes == 1)
            pieces.insert(pieces.end(), chosen->begin(), chosen->end());
        else
            pieces.push_back(hunk);
    }
    return pieces;
}

} // namespace

std::vector<CorrectionWord> correctionWords(const QString& text)
{
    std::vector<CorrectionWord> words;
    for (const RegexMatch& match : learnedWordPattern().allMatches(text))
        words.push_back({ match.captured(text), match.range() });
    return words;
}

std::vector<std::vector<CorrectionHunk>> correctionGroupings(const CorrectionHunk& hunk, const QString& inserted,
    const std::vector<CorrectionWord>& dictated, const std::vector<CorrectionWord>& present)
{
    std::vector<std::vector<CorrectionHunk>> found;
    std::vector<CorrectionHunk> current;
    extendGroupings(hunk, hunk.presentFirst, hunk.dictatedFirst, inserted, dictated, present, current, found);
    return found;
}

std::optional<SpellingCorrection> singleCorrection(const QString& text, const CorrectionWindow& window)
{
    const std::optional<Alignment> alignment = Alignment::of(text, window);
    return alignment ? alignment->single() : std::nullopt;
}

std::vector<SpellingCorrection> diffCorrections(
    const QString& text, AccessibilityRange selection, int budget, const CorrectionWindow& window)
{
    if (selection.length != 0 || selection.location < 0 || selection.location > text.size())
        return {};
    const std::optional<Alignment> alignment = Alignment::of(text, window);
    if (!alignment)
        return {};
    const Alignment& a = *alignment;
    const auto& d = a.dictated();
    const auto& p = a.present();
    const qsizetype dictatedCount = qsizetype(d.size());
    const qsizetype presentCount = qsizetype(p.size());
    qsizetype common = 0;
    while (common < dictatedCount && common < presentCount && d[common].text == p[common].text)
        ++common;
    qsizetype trailing = 0;
    // Bounded by what the leading run left over, so no word is counted at both ends: "a a" against
    // "a" gives common 1 and trailing 0, leaving one dictated word as changed.
    while (trailing < dictatedCount - common && trailing < presentCount - common
        && d[dictatedCount - 1 - trailing].text == p[presentCount - 1 - trailing].text)
        ++trailing;
    const qsizetype dictatedEnd = dictatedCount - trailing;
    const qsizetype presentEnd = presentCount - trailing;
    // Too large for the table, but single() needs only a linear pass and can still find one
    // changed word.
    if (dictatedEnd - common > kLongestChangedSpan || presentEnd - common > kLongestChangedSpan)
        return listOf(a.single());

    const std::vector<CorrectionHunk> hunks = changedHunks(d, p, common, dictatedEnd, presentEnd);
    if (hunks.size() > kMostHunks)
        return {};
    if (hunks.empty() || (hunks.size() == 1 && hunks.front().presentCount() <= 1))
        return listOf(a.single());
    // Words only added or only removed are no respelling. Such hunks must also be gone before
    // reconstructs(), which cannot take an empty side.
    if (std::any_of(hunks.begin(), hunks.end(),
            [](const CorrectionHunk& h) { return h.dictatedCount() == 0 || h.presentCount() == 0; }))
        return {};

    const std::vector<CorrectionHunk> pieces = splitHunks(hunks, budget, a);
    if (pieces.size() < 2)
        return listOf(a.single());
    if (pieces.size() > kMostHunks || !a.reconstructs(pieces))
        return {};
    std::vector<SpellingCorrection> corrections;
    for (const CorrectionHunk& piece : pieces) {
        // All or nothing: one failing piece also discards the corrections gathered before it.
        if (!a.pieceChecksHold(piece))
            return {};
        corrections.push_back(a.correctionOf(a.originalOf(piece), p[piece.presentFirst]));
    }
    // Splitting only ever adds pieces, so a higher count means that some hunk was split. The mark
    // then goes on each correction of this read, including those from hunks left whole.
    if (pieces.size() > hunks.size()) {
        for (SpellingCorrection& correction : corrections)
            correction.splitMessage = true;
    }
    return corrections;
}

} // namespace cantomelle
