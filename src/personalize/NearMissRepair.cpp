/*
 * Replaces misheard words of a text with saved words that sound alike. Saved addresses and domains
 * are repaired first; the remaining tokens are then tried in windows of one to three neighbours,
 * each window's joined sound being compared with the prepared targets. The cheapest target wins,
 * and a tie between different words leaves the window alone. The set of saved keys is filled while
 * the targets are built and then keeps words that are already right from being changed.
 */
#include "personalize/NearMissRepair.h"

#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/TextRanges.h"
#include "personalize/NearMissPatterns.h"
#include "personalize/SavedAddressRepair.h"

namespace cantomelle::DictionaryNearMatch {

using namespace Qt::StringLiterals;

namespace {

// Lengths are counted in scalars of the folded key. A window may be one shorter than the shortest
// target, so that a dropped letter can still be repaired.
constexpr std::size_t kShortestTargetKey = 5;
constexpr std::size_t kShortestWindowKey = 4;
// Relative to the longer sound: one edit in four symbols (0.25) passes, one in three does not; two
// edits need at least eight symbols.
constexpr double kLargestRelativeDistance = 0.25;
constexpr int kLongestWindow = 3;

// The window's sound and the forms derived from it.
struct WindowSound {
    Sound sound;
    Sound skeleton;
    Sound soft;
    Sound softSkeleton;
};

bool closeEnough(int distance, int allowed, std::size_t a, std::size_t b)
{
    // The 1 in the maximum avoids a division by zero when both sounds are empty.
    return distance <= allowed
        && double(distance) / double(std::max<std::size_t>({ a, b, 1 })) <= kLargestRelativeDistance;
}

bool containsNumber(const QString& word)
{
    for (char32_t scalar : scalars(word)) {
        if (QChar::isNumber(scalar))
            return true;
    }
    return false;
}

// The cost of writing the target for the window, or nothing when it does not fit.
std::optional<int> costOf(const WindowSound& m, const Target& target, bool singleWord, bool allWordsKnown)
{
    // Past this test both sounds are empty or neither is, so the front() calls below have a symbol
    // to read.
    if (m.sound.empty() != target.sound.empty())
        return std::nullopt;
    if (!m.sound.empty() && m.sound.front() != target.sound.front())
        return std::nullopt;
    // Ordinary words side by side are joined only into a camel-case target: "data forge" may
    // become "DataForge", but two known words never become a plain saved word.
    if (!singleWord && !target.camel && allWordsKnown)
        return std::nullopt;
    if (target.known && !singleWord)
        return std::nullopt;
    // An ordinary target, or a window of several words, is more likely to match by chance, so it
    // gets one edit instead of two.
    const int allowed = singleWord && !target.known ? 2 : 1;

    const int direct = editDistance(m.sound, target.sound);
    if (closeEnough(direct, allowed, m.sound.size(), target.sound.size())) {
        // With equal consonants the edits lie in vowels, h, w or doubled consonants, which are the
        // likely mishearings.
        if (m.skeleton == target.skeleton)
            return direct;
        if (target.known)
            return std::nullopt;
        // A long sound may also differ by one consonant, since the rest of it still identifies the
        // word.
        if (target.sound.size() >= 8 && editDistance(m.skeleton, target.skeleton) <= 1)
            return direct;
    } else if (target.known) {
        // A known target is accepted on the direct comparison alone and never reaches the softened
        // one.
        return std::nullopt;
    }

    // Neither has an "r" to soften.
    if (m.soft == m.sound && target.soft == target.sound)
        return std::nullopt;
    const int softened = editDistance(m.soft, target.soft);
    // The extra 1 ranks a match that needs a dropped "r" behind a direct match with the same
    // distance.
    if (closeEnough(softened, allowed, m.soft.size(), target.soft.size()) && m.softSkeleton == target.softSkeleton)
        return softened + 1;
    return std::nullopt;
}

// Prepares the saved words for matching and fills savedKeys on the way. Both results are needed by
// bestTarget, so this runs before the token loop.
std::vector<Target> targetsOf(const QStringList& savedWords, SavedKeys& savedKeys, const KnownWordTest& knownWord)
{
    std::vector<Target> targets;
    for (const QString& word : savedWords) {
        const std::u32string key = foldedKey(word);
        if (key.empty())
            continue;
        // Recorded before the filter below, so that short words and phrases, which are no targets
        // themselves, still protect their own occurrences in the text.
        savedKeys.insert(key);
        if (key.size() < kShortestTargetKey || !matchesWhole(wordTokenPattern(), word))
            continue;
        Target target;
        target.written = word;
        target.sound = sound(word);
        target.skeleton = skeleton(target.sound);
        target.camel = isCamelCase(word);
        // The known-word test is asked only for words that are neither camel case nor hold a
        // number; for the others known stays false and they keep the wider edit limit.
        target.known = !target.camel && !containsNumber(word) && knownWord(word);
        target.soft = soft(target.sound);
        target.softSkeleton = skeleton(target.soft);
        targets.push_back(std::move(target));
    }
    return targets;
}

bool followsAny(QStringView text, qsizetype position, QStringView characters)
{
    return position > 0 && characters.contains(text[position - 1]);
}

bool isAlphanumeric(QChar unit)
{
    return unit.isLetterOrNumber() || unit.isMark();
}

// Tokens that are part of a file name, path, handle, link parameter or compound are skipped.
std::vector<TextRange> candidateTokens(QStringView text, const std::vector<TextRange>& protectedRanges)
{
    // These exclude the token after them whatever comes before, as in "@name" or "#topic".
    static const QString afterAlone = u"@/#\\_"_s;
    // These exclude a token only with a letter, number or mark on their far side: both halves of
    // "report.txt" are skipped, while the last word before a full stop and a space is kept.
    static const QString joiners = u".@/:_-#\\&=?~"_s;
    std::vector<TextRange> candidates;
    for (const RegexMatch& match : wordTokenPattern().allMatches(text)) {
        const TextRange token = match.range();
        const qsizetype start = token.start;
        const qsizetype end = token.end();
        if (followsAny(text, start, afterAlone))
            continue;
        if (start >= 2 && joiners.contains(text[start - 1]) && isAlphanumeric(text[start - 2]))
            continue;
        if (end + 1 < text.size() && joiners.contains(text[end]) && isAlphanumeric(text[end + 1]))
            continue;
        if (intersectsAny(token, protectedRanges))
            continue;
        candidates.push_back(token);
    }
    return candidates;
}

// Tabs and space separators count as blank. A line break or punctuation does not, so a window
// never runs across lines or sentences.
bool isBlankGap(QStringView gap)
{
    for (QChar c : gap) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

} // namespace

// Finds the one cheapest target for the window, or nothing when a word is already a saved one, the
// window is too short, no target fits or two different targets tie.
std::optional<TargetChoice> bestTarget(const QStringList& window, const SavedKeys& savedKeys,
    const KnownWordTest& knownWord, const std::vector<Target>& targets)
{
    std::u32string joined;
    for (const QString& word : window) {
        const std::u32string folded = foldedKey(word);
        // The text already holds a saved word.
        if (savedKeys.contains(folded))
            return std::nullopt;
        joined += folded;
    }
    // The length is that of all the words together, so "a b c" with three scalars is dropped.
    if (joined.size() < kShortestWindowKey)
        return std::nullopt;
    bool allKnown = true;
    for (const QString& word : window)
        allKnown = allKnown && !isCamelCase(word) && knownWord(word);
    const bool singleWord = window.size() == 1;
    // A correctly spelled word on its own is never replaced, even when a saved word sounds the
    // same.
    if (singleWord && allKnown)
        return std::nullopt;

    WindowSound m;
    // The sound is taken from the joined keys, so the blanks between the words do not count: "data
    // forge" sounds exactly like "DataForge" and costs 0.
    m.sound = sound(QString::fromUcs4(joined.data(), qsizetype(joined.size())));
    m.skeleton = skeleton(m.sound);
    m.soft = soft(m.sound);
    m.softSkeleton = skeleton(m.soft);

    std::optional<TargetChoice> best;
    std::u32string bestKey;
    bool ambiguous = false;
    for (const Target& target : targets) {
        const std::optional<int> cost = costOf(m, target, singleWord, allKnown);
        if (!cost)
            continue;
        // A strictly lower cost also clears an earlier tie, since that tie was between worse
        // targets.
        if (!best || *cost < best->cost) {
            best = TargetChoice { *cost, target.written };
            bestKey = foldedKey(target.written);
            // Two spellings with the same folded key are no conflict; the one saved first is kept.
            ambiguous = false;
        } else if (*cost == best->cost && foldedKey(target.written) != bestKey) {
            ambiguous = true;
        }
    }
    if (ambiguous)
        return std::nullopt;
    return best;
}

// Tries the word as it stands, then without its final "s". With "Calonet" saved, "Kalonets" fails
// directly because its consonants have an extra s, but "Kalonet" costs 0, so the result is
// "Calonets".
std::optional<TargetChoice> bestTargetWithPlural(const QStringList& window, const SavedKeys& savedKeys,
    const KnownWordTest& knownWord, const std::vector<Target>& targets)
{
    const std::optional<TargetChoice> r = bestTarget(window, savedKeys, knownWord, targets);
    if (window.size() != 1)
        return r;
    const QString& word = window.front();
    if (scalars(word).size() <= 5 || savedKeys.contains(foldedKey(word)) || knownWord(word))
        return r;
    const QString lower = word.toLower();
    // A final "ss" is taken as part of the word, not as a plural ending.
    if (!lower.endsWith(u's') || lower.endsWith(u"ss"_s))
        return r;
    const std::optional<TargetChoice> singular = bestTarget({ word.chopped(1) }, savedKeys, knownWord, targets);
    // On equal cost the match of the whole word stays, as it needs no added "s".
    if (singular && (!r || singular->cost < r->cost))
        return TargetChoice { singular->cost, singular->written + u's' };
    return r;
}

QString repair(const QString& input, const QStringList& savedWords, const KnownWordTest& knownWord)
{
    // Too much input is returned unchanged before any work, which bounds the comparisons of
    // windows with targets.
    if (input.size() > kNearMissTextLimit || savedWords.size() > kNearMissWordLimit)
        return input;
    // This must come before the tokens are found: it can change lengths, and the ranges below are
    // positions in the repaired text.
    const QString text = repairDomains(repairSavedAddresses(input, savedWords), savedWords);

    SavedKeys savedKeys;
    const std::vector<Target> targets = targetsOf(savedWords, savedKeys, knownWord);
    if (targets.empty())
        return text;
    const std::vector<TextRange> tokens = candidateTokens(text, emailAddressRanges(text));

    QString result;
    qsizetype cursor = 0;
    std::size_t h = 0;
    while (h < tokens.size()) {
        std::optional<TargetChoice> kept;
        std::size_t keptLength = 0;
        QStringList window;
        // Windows grow from token h. A longer one replaces a shorter one only at strictly lower
        // cost, so neighbouring words are not swallowed without gain.
        for (std::size_t w = 1; w <= std::size_t(kLongestWindow) && h + w <= tokens.size(); ++w) {
            const TextRange last = tokens[h + w - 1];
            if (w > 1
                && !isBlankGap(QStringView(text).mid(tokens[h + w - 2].end(), last.start - tokens[h + w - 2].end())))
                break;
            // Only the words go into the window, but a replacement covers the blanks between them
            // too.
            window.append(text.mid(last.start, last.length));
            const std::optional<TargetChoice> choice = bestTargetWithPlural(window, savedKeys, knownWord, targets);
            if (choice && (!kept || choice->cost < kept->cost)) {
                kept = choice;
                keptLength = w;
            }
        }
        if (!kept) {
            ++h;
            continue;
        }
        // Text from the cursor to the window is copied as it was. Moving h past the replaced
        // tokens keeps the replacements from overlapping.
        result += QStringView(text).mid(cursor, tokens[h].start - cursor);
        result += kept->written;
        cursor = tokens[h + keptLength - 1].end();
        h += keptLength;
    }
    result += QStringView(text).mid(cursor);
    return result;
}

} // namespace cantomelle::DictionaryNearMatch
