/*
 * Decides whether an edit still says what was spoken, by reducing both texts to lists and
 * comparing them. Words are compared as normalised keys, so case and punctuation drop out, while
 * quoted spans, numbers, symbols and links are compared as written. The tokenisers and pattern
 * helpers that feed this test are also offered on their own.
 */
#include "cleanup/EditCheck.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/CleanupRepairWords.h"
#include "cleanup/CleanupWordSets.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Text.h"

#include <array>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

const Regex& quotedSpanPattern()
{
    // A straight single quote opens a span only without a letter before it and closes one only
    // without a letter after it, so the apostrophe in "don't" starts nothing.
    static const Regex pattern(uR"re("[^"]*"|“[^”]*”|‘[^’]*’|`[^`]*`|(?<!\p{L})'[^']*'(?!\p{L}))re"_s);
    return pattern;
}

// Numbers, emoji and symbols: kept character for character.
const std::array<Regex, 3>& verbatimPatterns()
{
    // A separator belongs to a number only between digits: "3.5." gives "3.5", so the full stop
    // after it may change.
    static const std::array<Regex, 3> patterns {
        Regex(uR"re([+−-]?\p{N}+(?:[.,:/-]\p{N}+)*(?:%|°)?)re"_s),
        Regex(uR"re(\p{Extended_Pictographic}|\p{Regional_Indicator})re"_s),
        Regex(uR"re([\p{Sc}+=<>@#%&/\\])re"_s),
    };
    return patterns;
}

// Links and e-mail addresses, also kept character for character. Every match holds "://",
// "www." or an at sign; without one the costly scan would find nothing.
QStringList linksAndAddresses(QStringView text)
{
    static const Regex pattern(
        uR"re((?i)(?:https?://|www\.)[^\s]+|[\p{L}\p{N}._%+-]+@[\p{L}\p{N}.-]+\.[\p{L}]{2,})re"_s);
    if (!text.contains(u'@') && !text.contains(u"://") && !text.contains(u"www.", Qt::CaseInsensitive))
        return {};
    return regexMatchRanges(pattern, text);
}

// Walks the original's tokens over the edit's: each must be the edit's next token, except
// a hesitation word of the original in the English mode; nothing of the edit may be left.
bool sameTokensInOrder(const QStringList& original, const QStringList& edited, bool allowEnglishFillers)
{
    qsizetype cursor = 0;
    for (const QString& token : original) {
        // The match is tried before the filler rule, so an edit may keep an "um" or drop it. With
        // "um i went" against "i went", "um" leaves the cursor at 0 and the other two words take
        // it to 2.
        if (cursor < edited.size() && edited[cursor] == token)
            ++cursor;
        else if (!allowEnglishFillers || !hesitationWords().contains(token))
            return false;
    }
    return cursor == edited.size();
}

} // namespace

QStringList wordTokens(const QString& text)
{
    QStringList tokens;
    for (const RegexMatch& match : wordPattern().allMatches(text))
        tokens << CleanupRepair::wordKey(QStringView(text).mid(match.range().start, match.range().length));
    return tokens;
}

QStringList segmentedWordTokens(const QString& text)
{
    static const Regex segment(uR"re([\p{Han}\p{Hiragana}\p{Katakana}]|[^\p{Han}\p{Hiragana}\p{Katakana}]+)re"_s);
    QStringList tokens;
    // Splits inside a token as well: "用qt" becomes "用" and "qt".
    for (const QString& token : wordTokens(text))
        tokens << regexMatchRanges(segment, token);
    return tokens;
}

QStringList regexMatchRanges(const Regex& pattern, QStringView text)
{
    QStringList texts;
    for (const RegexMatch& match : pattern.allMatches(text))
        texts << text.mid(match.range().start, match.range().length).toString();
    return texts;
}

const Regex& numberSignPattern()
{
    // The lookahead leaves the digits out of the match, so "-$5" gives "-$".
    static const Regex pattern(uR"re([$€£¥₹#+−~±≈<>≤≥\-–—]+(?=\p{N}))re"_s);
    return pattern;
}

bool hasUnusualCapitals(QStringView word)
{
    if (!containsCapitalLetter(word))
        return false;
    // A lone capital such as "I" has to be caught here, because the comparison below would find it
    // ordinary.
    if (graphemeCount(word) == 1)
        return true;
    // "Paris" equals its lowercased and recapitalised form; "iPhone" turns into "Iphone" and
    // differs.
    return word != withFirstCharacterUppercased(word.toString().toLower());
}

namespace CleanupRepair {

bool keepsOriginalWords(const QString& original, const QString& edited, bool allowEnglishFillers)
{
    const QString trimmed = edited.trimmed();
    if (trimmed.isEmpty())
        return false;
    // A cheap limit before the token work: an original of 10 bytes allows an edit of up to 100.
    if (utf8Length(trimmed) > 2 * utf8Length(original) + 80)
        return false;

    const QStringList originalTokens = allowEnglishFillers ? wordTokens(original) : segmentedWordTokens(original);
    const QStringList editedTokens = allowEnglishFillers ? wordTokens(trimmed) : segmentedWordTokens(trimmed);
    // Without words on both sides there is nothing to compare, so the edit is refused.
    if (originalTokens.isEmpty() || editedTokens.isEmpty())
        return false;
    if (!sameTokensInOrder(originalTokens, editedTokens, allowEnglishFillers))
        return false;

    // An edit may add quotation marks where the original has none. Once the original has a quoted
    // span, the spans must agree in number, order and every character, even in capitals.
    const QStringList quoted = regexMatchRanges(quotedSpanPattern(), original);
    if (!quoted.isEmpty() && quoted != regexMatchRanges(quotedSpanPattern(), trimmed))
        return false;
    // Whole lists are compared, so a repeated, missing or reordered number or symbol fails as
    // well.
    for (const Regex& pattern : verbatimPatterns()) {
        if (regexMatchRanges(pattern, original) != regexMatchRanges(pattern, trimmed))
            return false;
    }
    return linksAndAddresses(original) == linksAndAddresses(trimmed);
}

} // namespace CleanupRepair

} // namespace cantomelle
