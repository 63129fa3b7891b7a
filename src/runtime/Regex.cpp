/*
 * Wraps ICU's regular expressions for Qt strings. The constructor compiles the pattern once, and
 * each search or replacement makes its own matcher from it, so calls share no matching state. Text
 * is aliased rather than copied, and results come back as offsets into it. A bad pattern throws,
 * whereas an ICU failure while creating a matcher reads as no match or as unchanged text.
 */
#include "runtime/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace cantomelle {

namespace {

// The characters must outlive the alias and any matcher on it. Callers therefore keep the alias in
// a named local declared before the matcher, which is destroyed first.
icu::UnicodeString aliasOf(QStringView text)
{
    // Read-only alias: no copy of the text.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// Options combine as bits: CaseInsensitive with AnchorsMatchLines is 1 | 8 = 9 and sets two ICU
// flags.
uint32_t icuFlags(int options)
{
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::AllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & Regex::DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & Regex::UseUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

// Needs a matcher whose last find succeeded. For (a)|(b) on "b" the groups are {0, 1}, {-1, 0} and
// {0, 1}: the unused group keeps its place, so numbering holds.
RegexMatch matchOf(const icu::RegexMatcher& matcher)
{
    UErrorCode status = U_ZERO_ERROR;
    RegexMatch match;
    const int32_t groups = matcher.groupCount();
    match.groups.reserve(std::size_t(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        const int32_t start = matcher.start(g, status);
        const int32_t end = matcher.end(g, status);
        match.groups.push_back(start < 0 ? TextRange{} : TextRange{start, end - start});
    }
    return match;
}

} // namespace

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

QString RegexMatch::captured(QStringView text, std::size_t i) const
{
    // `text` must be the text that was searched, since the range is only an offset; an absent
    // group gives a null string.
    const TextRange r = group(i);
    return r.isValid() ? text.mid(r.start, r.length).toString() : QString();
}

Regex::Regex(const QString& pattern, int options) : m_pattern(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    m_compiled = std::make_unique<Compiled>();
    m_compiled->pattern.reset(icu::RegexPattern::compile(aliasOf(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status))
        throw std::invalid_argument("regular expression does not compile: " + pattern.toStdString() + " ("
                                    + u_errorName(status) + ")");
}

// Defaulted here, where Compiled is complete, as unique_ptr needs that to delete it. A moved-from
// Regex holds no compiled pattern and must be assigned to before it matches again.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::matches(QStringView text) const
{
    return firstMatch(text).has_value();
}

std::optional<RegexMatch> Regex::firstMatch(QStringView text, qsizetype from) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    // `from` equal to the size is allowed, so an empty match at the end can be found.
    if (U_FAILURE(status) || from > text.size())
        return std::nullopt;
    // Starting at an offset, rather than cutting the view, keeps the ranges relative to the whole
    // text and lets look-behind see what precedes `from`.
    if (!matcher->find(int64_t(from), status) || U_FAILURE(status))
        return std::nullopt;
    return matchOf(*matcher);
}

std::vector<RegexMatch> Regex::allMatches(QStringView text) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    std::vector<RegexMatch> matches;
    if (U_FAILURE(status))
        return matches;
    while (matcher->find() )
        matches.push_back(matchOf(*matcher));
    return matches;
}

qsizetype Regex::countMatches(QStringView text) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    qsizetype count = 0;
    if (U_FAILURE(status))
        return 0;
    // ICU steps forward after an empty match, so the loop ends: x* on "ab" counts 3.
    while (matcher->find())
        ++count;
    return count;
}

QString Regex::replaceAll(QStringView text, const QString& replacementTemplate) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status))
        return text.toString();
    // Fails, for one, when the template names a group the pattern lacks; the text then comes back
    // unchanged.
    const icu::UnicodeString result = matcher->replaceAll(aliasOf(replacementTemplate), status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

QString Regex::escapedPattern(const QString& literal)
{
    // Space and # matter when the pattern allows comments; -, & and ~ guard use inside a set.
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}-/#&~ \t\n\r");
    QString out;
    out.reserve(literal.size() * 2);
    for (QChar c : literal) {
        if (special.contains(c)) {
            out.append(QLatin1Char('\\'));
            // Control characters become letter escapes, so a tab turns into a backslash and t.
            if (c == QLatin1Char('\t'))
                c = QLatin1Char('t');
            else if (c == QLatin1Char('\n'))
                c = QLatin1Char('n');
            else if (c == QLatin1Char('\r'))
                c = QLatin1Char('r');
        }
        out.append(c);
    }
    return out;
}

// Only backslash and $ are special in a template: $5 becomes \$5 and is written literally.
QString Regex::escapedTemplate(const QString& literal)
{
    QString out;
    out.reserve(literal.size());
    for (QChar c : literal) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('$'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

} // namespace cantomelle
