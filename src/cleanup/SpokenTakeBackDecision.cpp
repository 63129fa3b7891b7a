/*
 * Decides whether a replacing cue leads to an edit and where the slip starts. replacementDecision
 * checks the punctuation around the cue, then looks for a value pairing, an anchor and last a
 * restated phrase. A value or anchor that is found but does not fit its surroundings ends the
 * search; the later kinds are not tried in its place. When one sentence end parts the slip from
 * the cue, endMarkRepair works out how to carry that mark over to the follower's sentence.
 */
#include "cleanup/SpokenTakeBackDecision.h"

#include "cleanup/SpokenTakeBackContinuation.h"
#include "cleanup/SpokenTakeBackLeadIn.h"
#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackPhraseChecks.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

constexpr int kWindowTokens = 12;

// The separators around the cue: blanks and clause marks, and after the cue the signs
// that belong to the follower. Returns the number of sentence ends before the cue, or
// nothing when the gaps do not fit the cue.
std::optional<qsizetype> sentenceEndsAroundCue(const CueSite& site)
{
    static const Regex gapAfterShape(uR"re(^[\s,:;—–-]*[$€£¥₹#+−~±≈<>≤≥]*$)re"_s);
    static const Regex gapBeforeShape(uR"re(^[\s,;:—–.!?…%°-]*$)re"_s);
    static const Regex setApartBefore(uR"re([,;:.!?…—–-])re"_s);
    static const Regex setApartAfter(uR"re([,;:—–-])re"_s);
    // The two shapes differ on purpose: a sentence end may stand before the cue but not after it,
    // so "no wait. Wednesday" gives nothing. Percent and degree signs are allowed before the cue
    // because they can belong to the slip.
    if (!matchesWhole(gapAfterShape, site.gapAfter) || !matchesWhole(gapBeforeShape, site.gapBefore))
        return std::nullopt;
    const Cue& cue = *site.occurrence.cue;
    if (cue.setApart && (!setApartBefore.matches(site.gapBefore) || !setApartAfter.matches(site.gapAfter)))
        return std::nullopt;
    const qsizetype ends = sentenceEndPattern().countMatches(site.gapBefore);
    // A strong cue may reach back over one sentence end, a weak cue over none.
    if (ends > 0 && (cue.strength == Strength::weak || ends >= 2))
        return std::nullopt;
    return ends;
}

// The slip is looked for from the start of its sentence, at most 12 words back.
int windowStart(const CueSite& site, const TokenizedText& text)
{
    // The count includes both ends: with slipLast 20 the search goes back to token 9 at most,
    // which makes 12 words.
    int s = site.slipLast;
    while (s > 0 && site.slipLast - s + 1 < kWindowTokens && !containsSentenceEnd(text.gapBefore(s)))
        --s;
    return s;
}

// The last word of the follower's sentence.
int clauseEnd(const CueSite& site, const TokenizedText& text)
{
    // The result is inclusive, unlike a Slice's end, and is the follower itself when nothing more
    // follows in its sentence.
    int e = site.follower;
    while (e + 1 < text.count() && !containsSentenceEnd(text.gapAfter(e)))
        ++e;
    return e;
}

std::optional<Pairing> restatedPhrasePairing(const PairingBounds& bounds, const TokenizedText& text)
{
    const std::optional<int> start
        = restatedPhraseStart(bounds.floor, bounds.slipEnd, bounds.follower, bounds.limit, text);
    if (!start || !allConnectives(leadInWords(text, *start), text)
        || !readsAsCorrection(text, bounds.follower, bounds.limit) || saysOrNegatesBefore(*start, text))
        return std::nullopt;
    // Carries 0 in place of a replacement end, so this pairing must not go through
    // continuationFits, which reads the words after that end.
    return Pairing { *start, 0, PairingKind::fallback };
}

// The words before a number, date or anchor slip must read as a frame it fits into, and
// the words after the replacement must fit the kind.
bool pairingFits(const Pairing& pairing, int slipLast, const TokenizedText& text)
{
    // The request frame is required of each kind tested here; numbers and dates then have a frame
    // test of their own, while an anchor has none.
    const std::vector<int> leadIn = leadInWords(text, pairing.slipStart);
    if (!isRequestLeadIn(leadIn, text))
        return false;
    if (pairing.kind == PairingKind::number && !isAmountLeadIn(leadIn, pairing.slipStart, slipLast, text))
        return false;
    if (pairing.kind == PairingKind::date) {
        const bool monthSlip = isMonthToken(text.token(pairing.slipStart));
        if (!isDateLeadIn(leadIn, pairing.slipStart < slipLast, monthSlip, text))
            return false;
    }
    return !saysOrNegatesBefore(pairing.slipStart, text) && continuationFits(pairing, text);
}

std::optional<Pairing> findPairing(const CueSite& site, const TokenizedText& text)
{
    const PairingBounds bounds { windowStart(site, text), site.slipLast + 1, site.follower, clauseEnd(site, text) };
    std::optional<Pairing> found = valuePairing(bounds, text);
    if (!found && site.occurrence.cue->strength == Strength::weak)
        return std::nullopt;
    if (!found)
        found = anchorPairing(bounds, text);
    if (!found)
        return restatedPhrasePairing(bounds, text);
    if (!pairingFits(*found, site.slipLast, text))
        return std::nullopt;
    return found;
}

} // namespace

std::optional<Decision> replacementDecision(const CueSite& site, const TokenizedText& text)
{
    const std::optional<qsizetype> sentenceEnds = sentenceEndsAroundCue(site);
    if (!sentenceEnds)
        return std::nullopt;
    const std::optional<Pairing> found = findPairing(site, text);
    if (!found)
        return std::nullopt;
    Decision decision { *found, std::nullopt };
    if (*sentenceEnds == 1)
        decision.endMark = endMarkRepair(site.gapBefore, clauseEnd(site, text), text);
    return decision;
}

// Keeps the sentence type of the withdrawn words: in "On Tuesday? No wait, Wednesday." the mark is
// "?" and the present one ".", so the full stop is to be replaced and the question survives. Equal
// marks need no repair.
std::optional<EndMark> endMarkRepair(QStringView gapBefore, int clauseEnd, const TokenizedText& text)
{
    static const Regex leadingRun(uR"re(^[.!?…]+)re"_s);
    const std::vector<RegexMatch> marks = endMarkRunPattern().allMatches(gapBefore);
    if (marks.empty())
        return std::nullopt;
    const QString mark = marks.back().captured(gapBefore);
    const QStringView rest = text.textAfter(clauseEnd);
    const std::optional<RegexMatch> run = leadingRun.firstMatch(rest);
    const QStringView present = run ? rest.mid(0, run->range().length) : QStringView();
    if (present == mark)
        return std::nullopt;
    // The range is measured in the text before the edit. With no mark present its length is 0,
    // which makes the repair an insertion right after the last word.
    return EndMark { { text.token(clauseEnd).range.end(), present.size() }, mark };
}

// Looks back from the word before the slip to the start of its sentence; a slip at token 0 gives
// false.
bool saysOrNegatesBefore(int slipStart, const TokenizedText& text)
{
    for (int i = slipStart - 1; i >= 0; --i) {
        const QString& key = text.key(i);
        if (reportingWords().contains(key) || isNegation(key))
            return true;
        // Tested after the word itself, so the first word of the sentence is still looked at.
        if (i == 0 || containsSentenceEnd(text.gapBefore(i)))
            return false;
    }
    return false;
}

} // namespace cantomelle::SpokenTakeBack
