/*
 * Finds e-mail addresses dictated word by word and writes the accepted ones in joined form.
 * Candidates come from spokenEmailPattern() and go through acceptsSpokenEmailMatch(), which weighs
 * the local part and the words before it, because "at" is also an ordinary word.
 * emailAddressRanges() and rebuildSpokenEmailAddresses() share that judgement, but the rebuild
 * also skips protected spans and results that are too long. Match ranges are offsets into the text
 * they were found in, so the judging functions must be given that same text.
 */
#include "cleanup/SpokenEmailAddresses.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/SpokenEmailPatterns.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

#include <QStringList>

#include <array>
#include <utility>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// These limits count UTF-8 bytes. withinAddressLimits() lets 64 and 63 themselves pass, but a
// domain must stay below its limit, so 253 is the longest accepted.
constexpr qsizetype kLocalPartLimit = 64;
constexpr qsizetype kDomainLimit = 254;
constexpr qsizetype kLabelLimit = 63;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

const Regex& spokenDotPattern()
{
    static const Regex pattern(uR"re([ \t]+dot[ \t]+)re"_s, Regex::CaseInsensitive);
    return pattern;
}

// The spoken separators of a local part, in the order they are replaced.
const std::vector<std::pair<Regex, QString>>& spokenEmailSymbols()
{
    static const std::vector<std::pair<Regex, QString>> symbols = [] {
        const std::array<std::pair<const char16_t*, const char16_t*>, 5> rows { {
            { u"dot", u"." },
            { u"underscore", u"_" },
            { u"plus", u"+" },
            { u"dash", u"-" },
            { u"hyphen", u"-" },
        } };
        std::vector<std::pair<Regex, QString>> list;
        for (const auto& [word, symbol] : rows)
            list.emplace_back(Regex(u"[ \\t]+"_s + QString::fromUtf16(word) + u"[ \\t]+"_s, Regex::CaseInsensitive),
                QString::fromUtf16(symbol));
        return list;
    }();
    return symbols;
}

bool containsLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// The local part up to its first character that is neither a letter nor a number.
QString headOf(QStringView local)
{
    qsizetype end = 0;
    while (end < local.size() && local[end].isLetterOrNumber())
        ++end;
    return local.left(end).toString().toLower();
}

QStringView trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The last piece of the text split at blanks and line feeds.
QStringView lastPiece(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && !isBlank(text[start - 1]) && text[start - 1] != u'\n')
        --start;
    return text.mid(start);
}

// The text must not be empty. A surrogate pair is combined, so that a letter outside the basic
// plane is judged whole.
char32_t lastScalar(QStringView text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

bool hasUpperCaseAfterFirst(const QString& text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isUpper())
            return true;
    }
    return false;
}

// "John dot smith" becomes "John.smith" and then "john.smith", because a capital in first place
// alone is not kept. "John dot Smith" stays "John.Smith" because of its second capital.
QString joinedLocalPart(QString local)
{
    for (const auto& [pattern, symbol] : spokenEmailSymbols())
        local = pattern.replaceAll(local, Regex::escapedTemplate(symbol));
    return hasUpperCaseAfterFirst(local) ? local : local.toLower();
}

QString joinedDomain(const QString& domain)
{
    return spokenDotPattern().replaceAll(domain, u"."_s).toLower();
}

bool withinAddressLimits(const QString& local, const QString& domain)
{
    if (utf8Length(local) > kLocalPartLimit || utf8Length(domain) >= kDomainLimit || domain.contains(u".."_s))
        return false;
    for (QStringView label : QStringView(domain).split(u'.', Qt::SkipEmptyParts)) {
        if (utf8Length(label) > kLabelLimit)
            return false;
    }
    return true;
}

} // namespace

bool spokenEmailContextAllows(const RegexMatch& match, QStringView text)
{
    const QStringView local = text.mid(match.group(1).start, match.group(1).length);
    // Digits alone, as in "5 at example.com", or a first word such as "looking" in "looking at
    // example.com" are taken for ordinary speech.
    if (!containsLetter(local) || emailPlaceWords().contains(headOf(local)))
        return false;
    const QStringView before = text.left(match.range().start);
    if (emailNamedCuePattern().matches(before))
        return false;
    const QStringView trimmed = trimmedBlanks(before);
    if (trimmed.isEmpty())
        return true;
    // Trimming leaves line feeds in place, so a candidate at the start of a line finds one here
    // and is allowed, as it is after punctuation. Past this test the text ends in a letter, number
    // or apostrophe, so lastPiece() is not empty, which front() below relies on.
    const char32_t last = lastScalar(trimmed);
    if (!QChar::isLetterOrNumber(last) && last != u'\'' && last != u'’')
        return true;
    const QStringView piece = lastPiece(trimmed);
    const QString previous = piece.toString().toLower().replace(u'’', u'\'');
    // Cue words are looked up first so that "it's" is allowed before the apostrophe test refuses
    // other contractions such as "let's".
    if (emailCueWords().contains(previous))
        return true;
    if (emailPersonVerbs().contains(previous) || previous.contains(u'\''))
        return false;
    // A capitalised word before the candidate is taken for the first half of a name.
    return !piece.front().isUpper();
}

bool acceptsSpokenEmailMatch(const RegexMatch& match, QStringView text)
{
    const TextRange range = match.range();
    if (text.mid(range.start, range.length).contains(u'@'))
        return true;
    const QStringView before = text.left(range.start);
    // The cue pattern has to be tried first: in "my email is " the named-cue pattern can take "is"
    // for the extra word, and the context check would then refuse. A cue also overrides the place
    // words, so "my address is home at example dot com" is accepted.
    if (emailCuePattern().matches(before) || spokenEmailContextAllows(match, text))
        return true;
    const QStringView local = text.mid(match.group(1).start, match.group(1).length);
    // A dotted local part gets one more chance after a request to send something. In "forward it
    // to best dot buy at example dot com" the context check refuses the place word "best", yet the
    // address is accepted here.
    if (local.contains(u'.') || spokenDotPattern().matches(local))
        return emailSendToPattern().matches(before);
    return false;
}

std::vector<TextRange> emailAddressRanges(QStringView text)
{
    std::vector<TextRange> ranges;
    appendMatchRanges(emailAddressPattern(), text, ranges);
    if (utf8Length(text) > kSpokenEmailScanLimit)
        return ranges;
    // Protected spans and length limits are not checked here, so a range may cover text that the
    // rebuild leaves as it is.
    for (const RegexMatch& match : spokenEmailPattern().allMatches(text)) {
        if (acceptsSpokenEmailMatch(match, text))
            ranges.push_back(match.range());
    }
    return ranges;
}

QString rebuildSpokenEmailAddresses(const QString& text)
{
    if (utf8Length(text) > kSpokenEmailScanLimit)
        return text;
    std::vector<TextRange> protectedRanges;
    appendMatchRanges(protectedSpanPattern(), text, protectedRanges);
    appendMatchRanges(emailAddressPattern(), text, protectedRanges);

    QString result = text;
    const std::vector<RegexMatch> matches = spokenEmailPattern().allMatches(text);
    // From the last to the first, so that each rewrite leaves the earlier ranges valid.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const RegexMatch& match = *it;
        if (intersectsAny(match.range(), protectedRanges) || !acceptsSpokenEmailMatch(match, text))
            continue;
        const QString local = joinedLocalPart(match.captured(text, 1));
        const QString domain = joinedDomain(match.captured(text, 2));
        if (!withinAddressLimits(local, domain))
            continue;
        result.replace(match.range().start, match.range().length, local + u'@' + domain);
    }
    return result;
}

} // namespace cantomelle
