/*
 * Finds a narrow pattern in the text, skips matches that meet a protected span, and edits the
 * others in a copy. Both passes share the size limit and the protected spans, and return the text
 * itself when nothing matches.
 */
#include "cleanup/RulePasses.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaximumBytes = 5000;

// The subject must open the text, a sentence or a paragraph, with an optional greeting before it.
// Group 1 is the verb, the only part replaced. The lookahead refuses longer tokens such as
// "late.txt".
const Regex& pluralSubjectPattern()
{
    static const Regex pattern(
        uR"re((?:\A[ \t]*|[.!?]\s+|\n[ \t]*\n[ \t]*)(?:(?:hi|hello|hey)[ \t]+[\p{L}’'-]+,?[ \t]+)?(?:they|we|(?:the|these|those|both)[ \t]+(?:reports|files|notes|invoices|documents|tickets|orders|results|children|people))[ \t]+(is|was)(?=[ \t]+(?:not[ \t]+)?(?:ready|late|early|here|there|due|available|missing|waiting|attached|finished)\b(?![\w@/-]|\.[\w])))re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

// The second day sits in a lookahead and is not consumed, so it can start the next match: "Monday
// excuse me Tuesday excuse me Wednesday" is reduced to "Wednesday".
const Regex& weekdayExcuseMePattern()
{
    static const Regex pattern(
        uR"re((?<![\w@./-])(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)(?:[ \t]+|[ \t]*[,–—][ \t]*)excuse[ \t]+me(?:[ \t]+|[ \t]*[,–—][ \t]*)(?=((?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday))(?![\w@/-]|\.[\w])))re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

std::vector<TextRange> protectedSpans(QStringView text)
{
    std::vector<TextRange> spans;
    appendMatchRanges(protectedSpanPattern(), text, spans);
    appendMatchRanges(spokenQuotePattern(), text, spans);
    return spans;
}

} // namespace

QString fixPluralSubjectVerb(const QString& text)
{
    if (utf8Length(text) > kMaximumBytes)
        return text;
    const std::vector<RegexMatch> matches = pluralSubjectPattern().allMatches(text);
    if (matches.empty())
        return text;
    const std::vector<TextRange> spans = protectedSpans(text);
    QString result = text;
    // Matches and spans hold offsets into text. Going backwards keeps the earlier ones valid in
    // result, although "are" is longer than "is".
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        if (intersectsAny(match->range(), spans))
            continue;
        const QString verb = match->captured(text, 1);
        QString replacement = verb.toLower() == u"is" ? u"are"_s : u"were"_s;
        // "IS" becomes "ARE", while "Is" becomes "are".
        if (verb == verb.toUpper())
            replacement = replacement.toUpper();
        result.replace(match->group(1).start, match->group(1).length, replacement);
    }
    return result;
}

QString fixWeekdayExcuseMe(const QString& text)
{
    if (utf8Length(text) > kMaximumBytes || !text.contains(u"excuse", Qt::CaseInsensitive))
        return text;
    const std::vector<RegexMatch> matches = weekdayExcuseMePattern().allMatches(text);
    if (matches.empty())
        return text;
    const std::vector<TextRange> spans = protectedSpans(text);
    QString result = text;
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        const TextRange whole = match->range();
        // The match stops before the second day, so the range is extended over it; otherwise a
        // protected span starting at that day would be missed.
        const TextRange withSecondDay{whole.start, match->group(1).end() - whole.start};
        if (intersectsAny(withSecondDay, spans))
            continue;
        result.remove(whole.start, whole.length);
    }
    return result;
}

} // namespace cantomelle
