/*
 * Judges the words that follow a replacement: whether they carry on from it, or show that the cue
 * was ordinary speech. continuationFits takes the tail of the sentence through a series of vetoes
 * and then relies on continuationShape, which reads the phrase with nounUnitsEnd and isNounPhrase;
 * a date followed directly by more words goes through dateTailFits and isTimeTail instead.
 * closingCommaRange uses the same shape for a narrower question, whether the comma after the
 * replacement can go.
 */
#include "cleanup/SpokenTakeBackContinuation.h"

#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

bool isNumber(const TokenizedText& text, int i)
{
    return isDigitNumberKey(text.key(i));
}

bool isArticle(const QString& key)
{
    return key == u"the" || key == u"a" || key == u"an";
}

bool isAmPm(const QString& key)
{
    return key == u"am" || key == u"pm";
}

// From token a up to the first later token whose gap before it passes the test.
template <typename GapTest> Slice sliceUntil(const TokenizedText& text, int a, GapTest endsBefore)
{
    // Token a is taken without a test, so the slice is never empty; the caller must make sure that
    // a exists.
    int end = a + 1;
    while (end < text.count() && !endsBefore(text.gapBefore(end)))
        ++end;
    return { a, end };
}

bool holdsAdditive(const TokenizedText& text, Slice slice)
{
    for (int i = slice.first; i < slice.end; ++i) {
        if (additiveWords().contains(text.key(i)))
            return true;
        // Both words must lie inside the slice, so an "as" at its end is not paired with a word
        // beyond it.
        if (i + 1 < slice.end && text.key(i) == u"as" && text.key(i + 1) == u"well")
            return true;
    }
    return false;
}

bool holdsVerbLike(const TokenizedText& text, Slice slice)
{
    for (int i = slice.first; i < slice.end; ++i) {
        if (isVerbLike(text.key(i)))
            return true;
    }
    return false;
}

bool holdsSecondPerson(const TokenizedText& text, Slice slice)
{
    for (int i = slice.first; i < slice.end; ++i) {
        if (secondPersonWords().contains(text.key(i)))
            return true;
    }
    return false;
}

bool dateTailFits(const TokenizedText& text, int r)
{
    const Slice phrase = sliceUntil(
        text, r + 1, [](QStringView gap) { return containsSentenceEnd(gap) || containsClausePunctuation(gap); });
    if (holdsVerbLike(text, phrase))
        return false;
    // The size test comes first because it guarantees that token r + 2 exists and belongs to this
    // phrase.
    if (text.key(r + 1) == u"and")
        return phrase.size() >= 2 && actionVerbs().contains(text.key(r + 2));
    return isTimeTail(text, phrase);
}

// The phrase from token a to its sentence end, or nothing when something other than
// blanks, a number's own separator or the text's closing marks stands in it.
std::optional<Slice> phraseExtent(const TokenizedText& text, int a)
{
    static const Regex numberJoint(uR"re(^[.:,/-]$)re"_s);
    static const Regex closingMarks(uR"re(^[.!?…]*[\s"”’)\]]*$)re"_s);
    // Ends at the latest on the last token. A colon between the numbers 3 and 30 is let through as
    // their joint, while a comma after an ordinary word gives nothing.
    for (int j = a;; ++j) {
        if (j == text.count() - 1) {
            if (!matchesWhole(closingMarks, text.textAfter(j)))
                return std::nullopt;
            return Slice { a, j + 1 };
        }
        const QStringView gap = text.gapAfter(j);
        if (containsSentenceEnd(gap))
            return Slice { a, j + 1 };
        const bool numberJoined = isNumber(text, j) && isNumber(text, j + 1) && matchesWhole(numberJoint, gap);
        if (!numberJoined && !isBlanks(gap))
            return std::nullopt;
    }
}

bool isPlainNoun(const QString& key)
{
    return isPlainWord(key) && !actionVerbs().contains(key) && !valueVerbs().contains(key);
}

} // namespace

bool continuationFits(const Pairing& pairing, const TokenizedText& text)
{
    const int r = pairing.replacementEnd;
    // Nothing follows in this sentence, so nothing can speak against the take-back.
    if (r + 1 >= text.count() || containsSentenceEnd(text.gapAfter(r)))
        return true;
    const Slice tail = sliceUntil(text, r + 1, [](QStringView gap) { return containsSentenceEnd(gap); });
    // An additive word or "as well" anywhere in the tail tells of something added, not of
    // something put in the slip's place.
    if (holdsAdditive(text, tail))
        return false;
    // With no clause mark after the replacement, only a date may run on, as in "Wednesday at
    // noon"; a number or an anchor is refused here.
    if (!containsClausePunctuation(text.gapAfter(r)))
        return pairing.kind == PairingKind::date && dateTailFits(text, r);
    // Another cue opening right after the mark is accepted before the stricter tests, which are
    // meant for ordinary words.
    if (cueStarts(text, r + 1))
        return true;
    if (pairing.kind == PairingKind::number)
        return false;
    const std::optional<int> beforeSlip
        = pairing.slipStart > 0 ? std::optional<int>(pairing.slipStart - 1) : std::nullopt;
    // Both complement and shortNoun pass here, unlike in closingCommaRange, which takes complement
    // alone.
    if (continuationShape(text, r + 1, beforeSlip) == ContinuationShape::other)
        return false;
    return !holdsSecondPerson(text, tail);
}

// A broken phrase or a verb-like word gives other before any shape is tried. An article with one
// plain noun is a shortNoun, but the same two words are a complement when the word before the slip
// is a verb of giving.
ContinuationShape continuationShape(const TokenizedText& text, int a, std::optional<int> beforeSlip)
{
    const std::optional<Slice> phrase = phraseExtent(text, a);
    if (!phrase || holdsVerbLike(text, *phrase))
        return ContinuationShape::other;
    const QString& first = text.key(a);
    // A preposition with nothing after it leaves an empty slice, from which no noun phrase can be
    // read, so it comes out as other.
    if (topicPrepositions().contains(first))
        return isNounPhrase(text, { a + 1, phrase->end }, 2) ? ContinuationShape::complement : ContinuationShape::other;
    if (!isArticle(first))
        return ContinuationShape::other;
    if (beforeSlip && givingVerbs().contains(text.key(*beforeSlip)))
        return isNounPhrase(text, *phrase, 1) ? ContinuationShape::complement : ContinuationShape::other;
    // The size test is needed besides the end test, because one number unit can span several
    // tokens: "the 3 30" is read to its end as one unit, yet is more than an article and one word.
    const std::optional<int> rest = nounUnitsEnd(text, *phrase, 1);
    return rest == phrase->end && phrase->size() == 2 ? ContinuationShape::shortNoun : ContinuationShape::other;
}

// Stops without failing at the first word that is no unit, so callers compare the result with the
// slice's end to learn whether everything was read. Neighbouring numbers with their am or pm count
// once: for "the 5 30 pm sharp" from token 0 with one unit, the result is 4, the place of "sharp".
std::optional<int> nounUnitsEnd(const TokenizedText& text, Slice slice, int units)
{
    int i = slice.first;
    if (i < slice.end && determiners().contains(text.key(i)))
        ++i;
    // Covers an empty slice as well as a determiner with nothing after it.
    if (i >= slice.end)
        return std::nullopt;
    int read = 0;
    while (read < units && i < slice.end) {
        if (isNumber(text, i)) {
            while (i < slice.end && isNumber(text, i))
                ++i;
            if (i < slice.end && isAmPm(text.key(i)))
                ++i;
        } else if (isPlainNoun(text.key(i))) {
            ++i;
        } else {
            break;
        }
        ++read;
    }
    if (read == 0)
        return std::nullopt;
    return i;
}

// The whole slice must be used up. When the first group stops short, one link preposition may join
// a second group of up to two units, whatever `units` was for the first.
bool isNounPhrase(const TokenizedText& text, Slice slice, int units)
{
    const std::optional<int> rest = nounUnitsEnd(text, slice, units);
    if (!rest)
        return false;
    if (*rest == slice.end)
        return true;
    if (!linkPrepositions().contains(text.key(*rest)))
        return false;
    // A preposition at the very end leaves an empty slice here; that reads as nothing, which
    // differs from the slice's end, so the phrase fails.
    return nounUnitsEnd(text, { *rest + 1, slice.end }, 2) == slice.end;
}

bool isClockTime(const TokenizedText& text, Slice slice)
{
    // Must come first: an empty slice has no first key to read, and the number loop below would
    // count it as a match.
    if (slice.isEmpty())
        return false;
    const QString& first = text.key(slice.first);
    if (first == u"noon" || first == u"midnight")
        return slice.size() == 1;
    bool allNumbers = true;
    for (int i = slice.first; i < slice.end && allNumbers; ++i)
        allNumbers = isNumber(text, i);
    if (allNumbers)
        return true;
    return slice.size() == 2 && isNumber(text, slice.first) && isAmPm(text.key(slice.first + 1));
}

// An empty tail fits, and so does one opening with "instead", whatever comes after it.
bool isTimeTail(const TokenizedText& text, Slice slice)
{
    if (slice.isEmpty() || text.key(slice.first) == u"instead")
        return true;
    const QString& first = text.key(slice.first);
    const Slice rest { slice.first + 1, slice.end };
    // The rest may be empty here; isClockTime refuses that, so a bare "before" or "after" does not
    // fit.
    if (first == u"before" || first == u"after")
        return isClockTime(text, rest);
    if (first == u"at") {
        if (isClockTime(text, rest))
            return true;
        // Failing a clock time, "at" may name a place of one or two plain words after an optional
        // determiner: "at the office" passes, while "at the" leaves no word and fails.
        Slice place = rest;
        if (!place.isEmpty() && determiners().contains(text.key(place.first)))
            ++place.first;
        if (place.size() < 1 || place.size() > 2)
            return false;
        for (int i = place.first; i < place.end; ++i) {
            if (!isPlainWord(text.key(i)))
                return false;
        }
        return true;
    }
    // A time of day stands alone or goes on only with "at" and a clock time: in "morning at 9" the
    // slice handed to isClockTime is just "9".
    if (timesOfDay().contains(first)) {
        if (rest.isEmpty())
            return true;
        return text.key(rest.first) == u"at" && isClockTime(text, { rest.first + 1, rest.end });
    }
    return false;
}

std::optional<TextRange> closingCommaRange(const CueSite& site, const Pairing& pairing, const TokenizedText& text)
{
    static const Regex commaAndBlanks(uR"re(^,[ \t]+$)re"_s);
    static const Regex slipOpening(uR"re([,;:(—–])re"_s);
    const int p = pairing.slipStart;
    const int r = pairing.replacementEnd;
    if (r + 1 >= text.count() || !matchesWhole(commaAndBlanks, text.gapAfter(r)))
        return std::nullopt;
    // The comma can go only as the closing half of a pair, so the cue must have had a comma before
    // it and the slip must start the text or follow a clause mark.
    if (!site.gapBefore.contains(u','))
        return std::nullopt;
    if (p > 0 && (!slipOpening.matches(text.gapBefore(p)) || timePrepositions().contains(text.key(p - 1))))
        return std::nullopt;
    const int next = r + 1;
    const QString& key = text.key(next);
    // A comma before another cue, a number, a weekday, a month or a name can be part of a date or
    // a list, so it stays.
    if (cueStarts(text, next) || startsWithDigit(key) || numberWords().contains(key) || weekdayNames().contains(key)
        || isMonthToken(text.token(next)) || isMidSentenceName(text, next))
        return std::nullopt;
    const std::optional<int> beforeSlip = p > 0 ? std::optional<int>(p - 1) : std::nullopt;
    if (continuationShape(text, next, beforeSlip) != ContinuationShape::complement)
        return std::nullopt;
    // Covers the comma alone: the blanks after it stay and keep the two words apart.
    return TextRange { text.token(r).range.end(), 1 };
}

bool isMidSentenceName(const TokenizedText& text, int i)
{
    const Token& token = text.token(i);
    // A single capital such as "I" is no sign of a name.
    if (!startsWithUppercase(token.text) || token.text.size() < 2)
        return false;
    // A word in capitals throughout counts only up to three characters: "USA" goes on to the next
    // tests, "STOP" does not.
    const bool lowerLater = std::any_of(token.text.begin() + 1, token.text.end(), [](QChar c) { return c.isLower(); });
    if (!lowerLater && token.text.size() > 3)
        return false;
    const QString& key = token.key;
    for (const CleanupWordSet* set : { &nonContentWords(), &reportingWords(), &commonVerbs(), &negationWords(),
             &weekdayNames(), &monthNames(), &numberWords(), &addressWords() }) {
        if (set->contains(key))
            return false;
    }
    if (key.endsWith(u"n't") || startsWithDigit(key))
        return false;
    // At the start of a sentence any word may be capitalised, so the capital proves nothing there.
    return !text.startsSentence(i);
}

} // namespace cantomelle::SpokenTakeBack
