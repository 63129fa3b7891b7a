/*
 * Decides from word keys and the gaps between them whether the words after a cue replace words
 * before it. Three checks look for a repetition on both sides of the cue: the two opening words of
 * a sentence, one anchor word, or a run of two or more words. They return nothing as soon as one
 * condition fails. The other functions collect a clause's lead-in and rule out additions. The text
 * itself is only read.
 */
#include "cleanup/SpokenTakeBackPhraseChecks.h"

#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

// Counted in tokens from the start of the withdrawn sentence to the cue: 30 still passes, 31 does
// not.
constexpr int kRestartReach = 30;

// The first two tokens from `from` to `to` that are no hesitation sounds.
std::optional<std::pair<int, int>> firstTwoContentTokens(const TokenizedText& text, int from, int to)
{
    std::vector<int> found;
    for (int i = from; i <= to && found.size() < 2; ++i) {
        if (!isHesitation(text.key(i)))
            found.push_back(i);
    }
    if (found.size() < 2)
        return std::nullopt;
    return std::pair { found[0], found[1] };
}

// How many replacement words, from `follower` on, repeat the words from j on.
int repeatedLength(const TokenizedText& text, int j, int slipEnd, int follower, int replacementLength)
{
    int m = 0;
    // Stopping one short of the replacement's length leaves at least one word after the repetition
    // to serve as the changed word.
    while (m < replacementLength - 1 && j + m < slipEnd && text.key(follower + m) == text.key(j + m))
        ++m;
    return m;
}

bool keysEqual(const TokenizedText& text, int a, int b, int length)
{
    for (int k = 0; k < length; ++k) {
        if (text.key(a + k) != text.key(b + k))
            return false;
    }
    return true;
}

} // namespace

std::optional<int> restartedSentenceStart(const CueSite& site, const TokenizedText& text)
{
    static const Regex endMarkFirst(uR"re(^[ \t]*[.!?…])re"_s);
    if (!containsSentenceEnd(site.gapBefore) || !endMarkFirst.matches(site.gapAfter))
        return std::nullopt;
    int v = site.slipLast;
    while (v > 0 && !containsSentenceEnd(text.gapBefore(v)))
        --v;
    if (site.occurrence.first - v > kRestartReach)
        return std::nullopt;
    const auto before = firstTwoContentTokens(text, v, site.slipLast);
    const auto after = firstTwoContentTokens(text, site.follower, text.count() - 1);
    if (!before || !after)
        return std::nullopt;
    // The two words must open one sentence. The pair before the cue needs no such test, as the
    // walk back stopped at the nearest sentence end.
    if (containsSentenceEnd(text.gapsBetween(after->first, after->second)))
        return std::nullopt;
    if (text.key(before->first) != text.key(after->first) || text.key(before->second) != text.key(after->second))
        return std::nullopt;
    return v;
}

std::optional<Pairing> anchorPairing(const PairingBounds& bounds, const TokenizedText& text)
{
    const QString& anchor = text.key(bounds.follower);
    if (!phraseStartWords().contains(anchor) || bounds.floor == bounds.slipEnd)
        return std::nullopt;
    // The nearest match before the cue wins. In "in the blue box, no wait, the red box" j stops at
    // 1 and d is 2, so tokens 1 to 3 face tokens 6 to 8.
    int j = bounds.slipEnd - 1;
    while (j >= bounds.floor && text.key(j) != anchor)
        --j;
    if (j < bounds.floor)
        return std::nullopt;
    const int d = bounds.slipEnd - 1 - j;
    if (d < 1 || d > 3 || bounds.follower + d > bounds.limit)
        return std::nullopt;
    if (keysEqual(text, j, bounds.follower, d + 1))
        return std::nullopt;
    return Pairing { j, bounds.follower + d, PairingKind::anchor };
}

std::optional<int> restatedPhraseStart(
    int floor, int slipEnd, int follower, int replacementLast, const TokenizedText& text)
{
    const int length = replacementLast - follower + 1;
    if (slipEnd - floor < 2 || length < 3)
        return std::nullopt;
    int best = -1;
    int n = 0;
    for (int j = floor; j < slipEnd; ++j) {
        const int m = repeatedLength(text, j, slipEnd, follower, length);
        if (m >= 2 && m > n) {
            best = j;
            n = m;
        }
    }
    if (best < 0)
        return std::nullopt;
    // Two equally long runs leave it open which one is meant, so the repetition must occur exactly
    // once.
    int starts = 0;
    for (int k = floor; k + n <= slipEnd; ++k) {
        if (keysEqual(text, k, follower, n))
            ++starts;
    }
    if (starts != 1)
        return std::nullopt;
    const int t = best + n;
    if (t >= slipEnd || nonContentWords().contains(text.key(t)))
        return std::nullopt;
    const QString& changed = text.key(follower + n);
    if (nonContentWords().contains(changed) || isVerbLike(changed))
        return std::nullopt;
    return best;
}

std::vector<int> leadInWords(const TokenizedText& text, int a)
{
    if (a < 1)
        return {};
    int c = a;
    while (c > 0) {
        // The walk ends right after an "and" or "then", so neither word gets into the result.
        const QStringView gap = text.gapBefore(c);
        const QString& previous = text.key(c - 1);
        if (containsSentenceEnd(gap) || containsClausePunctuation(gap) || previous == u"and" || previous == u"then")
            break;
        --c;
    }
    std::vector<int> words;
    for (int i = c; i < a; ++i) {
        if (!isHesitation(text.key(i)))
            words.push_back(i);
    }
    return words;
}

bool allConnectives(const std::vector<int>& words, const TokenizedText& text)
{
    return std::all_of(words.begin(), words.end(), [&](int i) { return connectiveWords().contains(text.key(i)); });
}

bool readsAsCorrection(const TokenizedText& text, int a, int b)
{
    for (int i = a; i <= b; ++i) {
        if (additiveWords().contains(text.key(i)))
            return false;
        // Keys are single words, so this pair needs its own test; i < b keeps the second word
        // inside the range.
        if (i < b && text.key(i) == u"as" && text.key(i + 1) == u"well")
            return false;
    }
    if (a == b)
        return true;
    for (int i = a; i < b; ++i) {
        if (containsClausePunctuation(text.gapAfter(i)))
            return false;
    }
    return true;
}

} // namespace cantomelle::SpokenTakeBack
