/*
 * Turns one spoken self-correction into a text edit: nextEdit walks the cue occurrences in text
 * order and applies the first edit that editForOccurrence yields. That method works in stages,
 * most of which can refuse the edit: it finds the words around the cue, decides where the slip
 * starts, and checks the touched stretch against the protected spans. Ranges and token numbers
 * refer to the text as it was tokenized, so the result must be tokenized again before another
 * pass.
 */
#include "cleanup/SpokenTakeBackEdit.h"

#include "cleanup/SpokenTakeBackContinuation.h"
#include "cleanup/SpokenTakeBackPhraseChecks.h"
#include "cleanup/SpokenTakeBackWordTests.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"

namespace cantomelle::SpokenTakeBack {

namespace {

// A slip word, a one-word cue and a follower: with fewer tokens no edit is possible.
constexpr int kFewestTokens = 3;

// Cue words are lowercase in running text; "I", and a capital that opens a sentence, are
// the exceptions. A capitalised "Correction" in mid-sentence is a name or a heading.
bool cueIsLowercase(const Occurrence& occurrence, const TokenizedText& text)
{
    for (int k = occurrence.first; k <= occurrence.last; ++k) {
        const QString& word = text.token(k).text;
        if (word == u"I" || (k == occurrence.first && text.startsSentence(k)))
            continue;
        if (containsCapitalLetter(word))
            return false;
    }
    return true;
}

// A replace cue gets its whole decision, end mark included, from replacementDecision; any other
// action only needs the start of the sentence that is begun again.
std::optional<Decision> slipOf(const CueSite& site, const TokenizedText& text)
{
    if (site.occurrence.cue->action == Action::replace)
        return replacementDecision(site, text);
    const std::optional<int> start = restartedSentenceStart(site, text);
    if (!start)
        return std::nullopt;
    // The 0 stands for no replacement end; the fallback kind keeps editForOccurrence from using
    // it.
    return Decision { { *start, 0, PairingKind::fallback }, std::nullopt };
}

// Deleting a negation along with the slip could reverse what the sentence says, so one between the
// slip's start and the cue stops the edit.
bool slipHoldsNegation(int slip, const Occurrence& occurrence, const TokenizedText& text)
{
    for (int i = slip; i < occurrence.first; ++i) {
        if (isNegation(text.key(i)))
            return true;
    }
    return false;
}

TextRange hull(TextRange a, TextRange b)
{
    const qsizetype start = std::min(a.start, b.start);
    return { start, std::max(a.end(), b.end()) - start };
}

// The text with the edit applied, the last range first, so that each range still refers
// to the text the edit was computed on.
QString applied(const Edit& edit, const QString& text)
{
    QString result = text;
    if (edit.endMark)
        result.replace(edit.endMark->range.start, edit.endMark->range.length, edit.endMark->mark);
    if (edit.closingComma)
        result.remove(edit.closingComma->start, edit.closingComma->length);
    // Done while the deletion is still in place, so that its end still marks where the follower
    // begins.
    const qsizetype capital = edit.deletion.end();
    if (edit.capitalizeFollower && capital < result.size())
        result = result.left(capital) + withFirstCharacterUppercased(result.mid(capital));
    result.remove(edit.deletion.start, edit.deletion.length);
    return result;
}

} // namespace

// Expects a word on each side of the cue, which editForOccurrence checks first; otherwise slipLast
// would start at -1 or follower past the last token.
std::optional<CueSite> cueSiteOf(const Occurrence& occurrence, const TokenizedText& text)
{
    CueSite site { occurrence, occurrence.first - 1, occurrence.last + 1, {}, {} };
    while (site.slipLast > 0 && isHesitation(text.key(site.slipLast)))
        --site.slipLast;
    while (site.follower < text.count() - 1 && isHesitation(text.key(site.follower)))
        ++site.follower;
    // The loops stop at the first and last token without testing them, so a hesitation sound can
    // still be left at either end of the text.
    if (isHesitation(text.key(site.slipLast)) || isHesitation(text.key(site.follower))
        || occurrence.cue->ordinaryFollowers.contains(text.key(site.follower)))
        return std::nullopt;
    site.gapBefore = text.gapsBetween(site.slipLast, occurrence.first);
    site.gapAfter = text.gapsBetween(occurrence.last, site.follower);
    return site;
}

std::optional<Edit> editForOccurrence(
    const Occurrence& occurrence, const TokenizedText& text, const std::vector<TextRange>& protectedSpans)
{
    if (occurrence.first == 0 || occurrence.last + 1 >= text.count() || !cueIsLowercase(occurrence, text))
        return std::nullopt;
    const std::optional<CueSite> site = cueSiteOf(occurrence, text);
    if (!site)
        return std::nullopt;
    const std::optional<Decision> decision = slipOf(*site, text);
    if (!decision)
        return std::nullopt;
    const int slip = decision->pairing.slipStart;
    if (slipHoldsNegation(slip, occurrence, text))
        return std::nullopt;

    Edit edit;
    edit.slip = slip;
    edit.follower = site->follower;
    // In "$20, no wait, $25" the deletion runs from the first "$" up to the second, 14 units from
    // 0, and leaves "$25".
    const qsizetype from = text.startWithSigns(slip);
    edit.deletion = { from, text.startWithSigns(site->follower) - from };
    edit.endMark = decision->endMark;
    if (occurrence.cue->action == Action::replace && decision->pairing.kind != PairingKind::fallback)
        edit.closingComma = closingCommaRange(*site, decision->pairing, text);

    // The hull also covers the words between the follower and the comma or end mark, so a
    // protected span among them stops the edit too.
    TextRange touched = hull(edit.deletion, text.token(site->follower).range);
    if (edit.closingComma)
        touched = hull(touched, *edit.closingComma);
    if (edit.endMark)
        touched = hull(touched, edit.endMark->range);
    if (intersectsAny(touched, protectedSpans))
        return std::nullopt;

    edit.capitalizeFollower = text.startsSentence(slip) && startsWithUppercase(text.token(slip).text)
        && startsWithLowercase(text.token(site->follower).text);
    return edit;
}

std::optional<EditedPass> nextEdit(const TokenizedText& text, const ProtectedTerms& terms)
{
    if (text.count() < kFewestTokens)
        return std::nullopt;
    const std::vector<Occurrence> found = occurrences(text);
    if (found.empty())
        return std::nullopt;
    const std::vector<TextRange> spans = protectedRanges(text.text(), terms);
    for (const Occurrence& occurrence : found) {
        if (const std::optional<Edit> edit = editForOccurrence(occurrence, text, spans))
            return EditedPass { applied(*edit, text.text()), *edit };
    }
    return std::nullopt;
}

} // namespace cantomelle::SpokenTakeBack
