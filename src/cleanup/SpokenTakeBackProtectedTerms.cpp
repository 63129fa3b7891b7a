#include "cleanup/SpokenTakeBackProtectedTerms.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/TextRanges.h"

#include <mutex>
#include <optional>
#include <stdexcept>

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

struct ProtectedTerms::Patterns {
    std::once_flag compiled;
    std::vector<Regex> list;
};

namespace {

QStringList splitAtWhiteSpace(const QString& term)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : term) {
        if (!c.isSpace()) {
            piece += c;
            continue;
        }
        if (!piece.isEmpty())
            pieces << piece;
        piece.clear();
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

// The term's words, each escaped, joined by runs of spaces and tabs. The space separators
// (\p{Zs}) are listed: a property class costs far more to compile than the term itself.
std::optional<QString> termPatternText(const QString& term)
{
    static const QString blanks = uR"re([\t\x{20}\x{A0}\x{1680}\x{2000}-\x{200A}\x{202F}\x{205F}\x{3000}]+)re"_s;
    const QStringList pieces = splitAtWhiteSpace(term);
    if (pieces.isEmpty())
        return std::nullopt;
    QStringList escaped;
    for (const QString& piece : pieces)
        escaped << Regex::escapedPattern(piece);
    return escaped.join(blanks);
}

char32_t codePointBefore(QStringView text, qsizetype position)
{
    if (position >= 2 && text[position - 1].isLowSurrogate() && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], text[position - 1]);
    return text[position - 1].unicode();
}

char32_t codePointAt(QStringView text, qsizetype position)
{
    if (position + 1 < text.size() && text[position].isHighSurrogate() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[position], text[position + 1]);
    return text[position].unicode();
}

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The term stands whole: no letter, digit or mark right before or after it.
bool standsWhole(QStringView text, TextRange range)
{
    if (range.start > 0 && isWordCharacter(codePointBefore(text, range.start)))
        return false;
    return range.end() >= text.size() || !isWordCharacter(codePointAt(text, range.end()));
}

// Every match that stands whole. A match inside a longer word does not hide one that
// starts within it, as a search with look-around would find that one too.
void appendWholeMatches(const Regex& pattern, QStringView text, std::vector<TextRange>& ranges)
{
    qsizetype from = 0;
    while (const std::optional<RegexMatch> match = pattern.firstMatch(text, from)) {
        const TextRange range = match->range();
        if (standsWhole(text, range)) {
            ranges.push_back(range);
            from = std::max(range.end(), range.start + 1);
        } else {
            from = range.start + 1;
        }
    }
}

} // namespace

ProtectedTerms::ProtectedTerms(QStringList terms) : m_terms(std::move(terms)), m_patterns(std::make_shared<Patterns>())
{
}

const ProtectedTerms::Patterns& ProtectedTerms::patterns() const
{
    std::call_once(m_patterns->compiled, [this] {
        for (const QString& term : m_terms) {
            const std::optional<QString> text = termPatternText(term);
            if (!text)
                continue;
            try {
                m_patterns->list.emplace_back(*text, Regex::CaseInsensitive);
            } catch (const std::invalid_argument&) {
                // A term that cannot be matched protects nothing; the others still count.
            }
        }
    });
    return *m_patterns;
}

void ProtectedTerms::appendRanges(QStringView text, std::vector<TextRange>& ranges) const
{
    if (m_terms.isEmpty())
        return;
    for (const Regex& pattern : patterns().list)
        appendWholeMatches(pattern, text, ranges);
}

std::vector<TextRange> protectedRanges(QStringView text, const ProtectedTerms& terms)
{
    std::vector<TextRange> ranges;
    appendMatchRanges(protectedSpanPattern(), text, ranges);
    // Written addresses and those spelled out in words ("john at example dot com").
    const std::vector<TextRange> addresses = emailAddressRanges(text);
    ranges.insert(ranges.end(), addresses.begin(), addresses.end());
    appendMatchRanges(spokenQuotePattern(), text, ranges);
    terms.appendRanges(text, ranges);
    return ranges;
}

} // namespace cantomelle::SpokenTakeBack
