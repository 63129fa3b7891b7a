/*
 * Restores saved e-mail addresses and domains that were dictated in words or slightly misspelled.
 * Saved words are reduced to a spelled form in which symbols are words, and a scan over the text's
 * tokens builds the same form step by step, so that both can be compared by spelling and by sound.
 * The spoken repair tries each token as a start and replaces the span of the cheapest unambiguous
 * entry. A second, separate repair corrects domains already written with dots, by case or by a
 * single edit.
 */
#include "personalize/SavedAddressRepair.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/TextRanges.h"
#include "personalize/NearMissPatterns.h"
#include "personalize/NearMissRepair.h"
#include "runtime/Text.h"

#include <map>
#include <set>

namespace cantomelle::DictionaryNearMatch {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLongestSavedWord = 120;
// Applied to the spelled key of a saved word and to the length of a dotted name found in the text.
constexpr qsizetype kShortestKey = 8;
constexpr qsizetype kShortestNameSound = 8;

const Regex& anchoredEmailPattern()
{
    static const Regex pattern(uR"re(^[\p{L}\p{N}\p{M}._%+-]+@[\p{L}\p{N}\p{M}.-]+\.[\p{L}\p{M}]{2,}$)re"_s);
    return pattern;
}

std::optional<QString> symbolWord(char32_t scalar)
{
    switch (scalar) {
    case U'@':
        return u"at"_s;
    case U'.':
        return u"dot"_s;
    case U'-':
        return u"dash"_s;
    case U'_':
        return u"underscore"_s;
    default:
        return std::nullopt;
    }
}

// The name part of a domain in its spelled form: without "dot" and the ending.
QString namePart(const QString& spelledDomain, const QString& last, bool email)
{
    // The 3 is the length of "dot": "zyntrexdotcom" with the ending "com" keeps 13 - 3 - 3 = 7
    // characters, "zyntrex".
    QString name = spelledDomain.left(std::max<qsizetype>(0, spelledDomain.size() - last.size() - 3));
    // costOf makes the same replacement on the scanned name. The two must change together, or
    // equal names would get different sounds.
    if (email)
        name = name.toLower().replace(u"ue"_s, u"u"_s);
    return name;
}

bool isLetterOrDigit(QChar unit)
{
    return unit.isLetterOrNumber();
}

// The state of one scan from a start token.
struct AddressScan {
    QString spelled;
    // True until the first "at". A scan that meets none stays here and can match only saved
    // domains.
    bool inLocal = true;
    qsizetype localLength = 0;
    qsizetype domainStart = 0;
    bool spoken = false;
    bool dotSeen = false;

    // Must run before "at" is appended to the spelled text. With "info" collected, localLength is
    // 4 and domainStart is 6, just past the coming "at".
    void leaveLocal()
    {
        localLength = spelled.size();
        domainStart = localLength + 2;
        inLocal = false;
    }
};

std::optional<int> localCost(const AddressScan& scan, const Saved& entry)
{
    const QString localText = scan.spelled.left(scan.localLength);
    const Sound ls = sound(localText);
    // The same spelling or the same sound is free.
    if (localText == entry.local || ls == entry.localSound)
        return 0;
    // One edit is accepted only where the first symbol and the consonants agree, and not for
    // sounds under three symbols, where one edit could make a different name.
    if (entry.localSound.size() >= 3 && !ls.empty() && ls.front() == entry.localSound.front()
        && skeleton(ls) == skeleton(entry.localSound) && editDistance(ls, entry.localSound) <= 1)
        return 1;
    return std::nullopt;
}

std::optional<int> costOf(const AddressScan& scan, const Saved& entry, const QString& tail)
{
    if (entry.key == scan.spelled)
        return 0;
    // The ending has to be spelled exactly; a near match applies only to the name before it.
    if (entry.last != tail)
        return std::nullopt;
    int local = 0;
    QString domainText = scan.spelled;
    if (entry.email) {
        const std::optional<int> cost = localCost(scan, entry);
        if (!cost)
            return std::nullopt;
        local = *cost;
        domainText = scan.spelled.mid(scan.domainStart);
    }
    const QString ending = u"dot"_s + tail;
    if (!domainText.endsWith(ending))
        return std::nullopt;
    QString name = domainText.left(domainText.size() - ending.size());
    if (entry.email)
        name = name.toLower().replace(u"ue"_s, u"u"_s);
    const Sound ns = sound(name);
    // Short names are left to the exact comparison, as too many other names sound like them.
    if (entry.nameSound.size() < std::size_t(kShortestNameSound) || ns.empty() || ns.front() != entry.nameSound.front())
        return std::nullopt;
    // A domain allows one edit. An address, which its local part also confirms, allows a quarter
    // of the name's sound: 2 edits for 8 symbols, 3 for 12.
    const int allowed = !entry.email ? 1 : entry.nameSound.size() < 5 ? 1 : int(entry.nameSound.size() / 4);
    const int distance = editDistance(ns, entry.nameSound);
    if (distance > allowed)
        return std::nullopt;
    // The floor of 1 keeps a match by sound from tying with an exact one.
    return std::max(1, distance + local);
}

} // namespace

// Writes a text as it would be spoken, in lower case and without blanks: "info@build-hub.com"
// becomes "infoatbuilddashhubdotcom".
QString spelledKey(QStringView text)
{
    QString key;
    for (char32_t scalar : scalars(text.toString().toLower())) {
        if (const std::optional<QString> word = symbolWord(scalar))
            key += *word;
        else
            key += QString::fromUcs4(&scalar, 1);
    }
    return key;
}

// Reads the text between two tokens as either blanks, commas included, or one symbol. Two symbols,
// a symbol next to a blank, a line break or other punctuation make the gap invalid, which ends the
// scan.
Gap gapSymbol(QStringView between)
{
    Gap gap;
    for (char32_t scalar : scalars(between)) {
        if (scalar == U'\t' || scalar == U' ' || scalar == U',') {
            gap.blank = true;
        } else if (const std::optional<QString> word = symbolWord(scalar); word && !gap.symbol) {
            gap.symbol = word;
        } else {
            return Gap { false, std::nullopt, false };
        }
    }
    if (gap.symbol && gap.blank)
        return Gap { false, std::nullopt, false };
    return gap;
}

std::vector<Saved> savedEntries(const QStringList& savedWords)
{
    std::vector<Saved> entries;
    std::set<QString> keys;
    for (const QString& word : savedWords) {
        // Counted in graphemes, before the patterns run over the word.
        if (graphemeCount(word) > kLongestSavedWord)
            continue;
        Saved entry;
        entry.written = word;
        entry.email = anchoredEmailPattern().matches(word);
        if (!entry.email && !matchesWhole(domainLikePattern(), word))
            continue;
        entry.key = spelledKey(word);
        // Words with the same spelled key, such as two that differ only in case, count once and
        // the first keeps its spelling. Without this they would tie and block each other.
        if (entry.key.size() < kShortestKey || keys.contains(entry.key) || !word.contains(u'.'))
            continue;
        keys.insert(entry.key);
        const qsizetype at = entry.email ? word.indexOf(u'@') : -1;
        // For an address the host starts after the "@"; a domain is its own host.
        const QStringView host = at >= 0 ? QStringView(word).mid(at + 1) : QStringView(word);
        if (entry.email) {
            entry.local = spelledKey(QStringView(word).left(at));
            entry.localSound = sound(entry.local);
        }
        entry.last = spelledKey(QStringView(word).mid(word.lastIndexOf(u'.') + 1));
        // The name holds all host labels before the last, so a subdomain takes part in the sound.
        entry.nameSound = sound(namePart(spelledKey(host), entry.last, entry.email));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Scans forward from one token and collects each point where the text so far matches an entry.
// Returns the cheapest candidate, or nothing when the lowest cost belongs to different saved
// words.
std::optional<AddressCandidate> addressCandidate(std::size_t start, const std::vector<TextRange>& tokens,
    QStringView text, const std::vector<TextRange>& protectedRanges, qsizetype longestKey,
    const std::vector<Saved>& entries)
{
    static const QString insideAddress = u"@./_-"_s;
    const qsizetype first = tokens[start].start;
    // Starting in the middle of a written address or path would replace only its tail.
    if (first > 0 && insideAddress.contains(text[first - 1]))
        return std::nullopt;

    AddressScan scan;
    // Leaves room for a misheard form slightly longer than the longest saved key; beyond that the
    // scan stops.
    const qsizetype limit = longestKey + 3;
    std::vector<AddressCandidate> candidates;
    for (std::size_t j = start; j < tokens.size(); ++j) {
        const TextRange token = tokens[j];
        if (intersectsAny(token, protectedRanges))
            break;
        Gap gap;
        if (j > start) {
            gap = gapSymbol(text.mid(tokens[j - 1].end(), token.start - tokens[j - 1].end()));
            if (!gap.valid)
                break;
            // Becomes true at a blank or at a token "at" or "dot". An address written entirely
            // with symbols never sets it and is left alone.
            scan.spoken = scan.spoken || gap.blank;
        }
        const QString w = text.mid(token.start, token.length).toString().toLower();
        const bool symbolToken = w == u"at" || w == u"dot";
        scan.spoken = scan.spoken || symbolToken;
        // A written symbol is added as its word, so "info@build dot com" and "info at build dot
        // com" both give "infoatbuilddotcom".
        if (gap.symbol) {
            if (*gap.symbol == u"at" && scan.inLocal)
                scan.leaveLocal();
            scan.spelled += *gap.symbol;
            scan.dotSeen = scan.dotSeen || *gap.symbol == u"dot";
        }
        // An "at" as the first token has no local part before it, so it does not split the scan.
        if (w == u"at" && !gap.symbol && scan.inLocal && j > start)
            scan.leaveLocal();
        if (w == u"dot" && !gap.symbol)
            scan.dotSeen = true;
        scan.spelled += w;
        if (scan.spelled.size() > limit)
            break;

        const qsizetype after = token.end();
        const QChar next = after < text.size() ? text[after] : QChar();
        // The address goes on after this token, so it cannot end here, but a later token may still
        // complete it.
        if (next == u'@' || next == u'/' || next == u'_')
            continue;
        bool evaluate = scan.spoken && scan.dotSeen;
        if (next == u'.')
            evaluate = evaluate && !(after + 1 < text.size() && isLetterOrDigit(text[after + 1]));
        if (!evaluate || symbolToken)
            continue;
        for (const Saved& entry : entries) {
            // Before an "at" only domains are compared, after it only addresses.
            if (entry.email == scan.inLocal)
                continue;
            if (const std::optional<int> cost = costOf(scan, entry, w))
                candidates.push_back({ j, entry.written, *cost });
        }
    }
    if (candidates.empty())
        return std::nullopt;
    int lowest = candidates.front().cost;
    for (const AddressCandidate& c : candidates)
        lowest = std::min(lowest, c.cost);
    std::optional<AddressCandidate> best;
    for (const AddressCandidate& c : candidates) {
        if (c.cost != lowest)
            continue;
        // Equal cost for different words is ambiguous, so nothing is changed. For the same word
        // the shortest span wins, which leaves more of the text untouched.
        if (best && best->written != c.written)
            return std::nullopt;
        if (!best || c.end < best->end)
            best = c;
    }
    return best;
}

QString repairSavedAddresses(const QString& text, const QStringList& savedWords)
{
    const std::vector<Saved> entries = savedEntries(savedWords);
    if (entries.empty() || text.size() > kNearMissTextLimit)
        return text;
    std::vector<TextRange> tokens;
    appendMatchRanges(wordTokenPattern(), text, tokens);
    if (tokens.empty())
        return text;
    std::vector<TextRange> protectedRanges;
    // Tokens in these ranges stop a scan, so a replacement never covers part of one.
    appendMatchRanges(protectedSpanPattern(), text, protectedRanges);
    qsizetype longestKey = 0;
    for (const Saved& entry : entries)
        longestKey = std::max(longestKey, entry.key.size());

    QString result;
    qsizetype cursor = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        const std::optional<AddressCandidate> c
            = addressCandidate(i, tokens, text, protectedRanges, longestKey, entries);
        if (!c) {
            ++i;
            continue;
        }
        // An inexact match may have taken in a word before the address, so the next start is tried
        // as well. An exact match, at cost 0, is taken at once.
        if (c->cost > 0 && i + 1 < tokens.size()) {
            // A later start at equal or lower cost wins.
            const std::optional<AddressCandidate> later
                = addressCandidate(i + 1, tokens, text, protectedRanges, longestKey, entries);
            if (later && later->cost <= c->cost) {
                ++i;
                continue;
            }
        }
        result += QStringView(text).mid(cursor, tokens[i].start - cursor);
        result += c->written;
        cursor = tokens[c->end].end();
        // Continues after the replaced span, so its tokens are not used again.
        i = c->end + 1;
    }
    result += QStringView(text).mid(cursor);
    return result;
}

bool isOneEditAway(QStringView a, QStringView b)
{
    const std::u32string sa = scalars(a);
    const std::u32string sb = scalars(b);
    const std::size_t difference = sa.size() > sb.size() ? sa.size() - sb.size() : sb.size() - sa.size();
    // Equal texts give false, since their distance is 0. The length test comes first and spares
    // the distance table for pairs that cannot qualify.
    return difference <= 1 && editDistance(sa, sb) == 1;
}

// Corrects names already written with dots. A saved name in other letter case gets its saved
// spelling; otherwise one edit is repaired, so "zyntrx.com" becomes the saved "zyntrex.com".
QString repairDomains(const QString& text, const QStringList& savedWords)
{
    std::map<QString, QString> domains;
    for (const QString& word : savedWords) {
        if (matchesWhole(domainLikePattern(), word))
            domains.try_emplace(word.toLower(), word);
    }
    if (domains.empty())
        return text;
    const std::vector<TextRange> protectedRanges = emailAddressRanges(text);

    QString result;
    qsizetype cursor = 0;
    for (const RegexMatch& match : domainLikePattern().allMatches(text)) {
        const TextRange range = match.range();
        const QString s = text.mid(range.start, range.length);
        const QString k = s.toLower();
        // Short names are skipped, as one edit often leads to another real domain. Domains inside
        // e-mail addresses stay as they are.
        if (graphemeCount(k) < kShortestKey || intersectsAny(range, protectedRanges))
            continue;
        std::optional<QString> replacement;
        if (const auto saved = domains.find(k); saved != domains.end()) {
            // When the text already has the saved spelling there is no replacement, and the search
            // for near names is not run either.
            if (saved->second != s)
                replacement = saved->second;
        } else {
            int near = 0;
            for (const auto& [key, word] : domains) {
                if (isOneEditAway(key, k)) {
                    ++near;
                    replacement = word;
                }
            }
            // With two or more saved domains one edit away the right one is unknown, so the text
            // stays.
            if (near != 1)
                replacement.reset();
        }
        if (!replacement)
            continue;
        result += QStringView(text).mid(cursor, range.start - cursor);
        result += *replacement;
        cursor = range.end();
    }
    result += QStringView(text).mid(cursor);
    return result;
}

} // namespace cantomelle::DictionaryNearMatch
