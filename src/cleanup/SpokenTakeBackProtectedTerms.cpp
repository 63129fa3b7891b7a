#include "cleanup/SpokenTakeBackProtectedTerms.h"

#include "cleanup/CleanupPatterns.h"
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

// The term's words, each escaped, joined by blanks and kept from touching a longer word.
std::optional<QString> termPatternText(const QString& term)
{
    const QStringList pieces = splitAtWhiteSpace(term);
    if (pieces.isEmpty())
        return std::nullopt;
    QStringList escaped;
    for (const QString& piece : pieces)
        escaped << Regex::escapedPattern(piece);
    return uR"re((?<![\p{L}\p{N}\p{M}]))re"_s + escaped.join(uR"re([\p{Zs}\t]+)re"_s)
         + uR"re((?![\p{L}\p{N}\p{M}]))re"_s;
}

} // namespace

ProtectedTerms::ProtectedTerms(QStringList terms)
    : m_terms(std::move(terms)), m_patterns(std::make_shared<Patterns>())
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
        appendMatchRanges(pattern, text, ranges);
}

std::vector<TextRange> protectedRanges(QStringView text, const ProtectedTerms& terms)
{
    std::vector<TextRange> ranges;
    appendMatchRanges(protectedSpanPattern(), text, ranges);
    appendMatchRanges(emailAddressPattern(), text, ranges);
    appendMatchRanges(spokenQuotePattern(), text, ranges);
    terms.appendRanges(text, ranges);
    return ranges;
}

} // namespace cantomelle::SpokenTakeBack
