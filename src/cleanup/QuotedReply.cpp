/*
 * Trims a reply and removes one pair of double quotes around the whole of it, if the speaker
 * dictated no such marks.
 */
#include "cleanup/QuotedReply.h"

#include "runtime/Text.h"

namespace cantomelle {

namespace {

constexpr QChar straightQuote(u'"');
constexpr QChar openingQuote(0x201C);
constexpr QChar closingQuote(0x201D);

bool hasDictatedQuotes(const QString& original)
{
    for (QChar c : original) {
        if (QStringView(u"\"“”„«»").contains(c))
            return true;
    }
    return false;
}

// The first or last character is exactly this one mark, not a mark with combining marks.
bool startsWith(const QString& text, QChar mark)
{
    // The length test comes first, so that front() is not reached for an empty text.
    return firstGraphemeLength(text) == 1 && text.front() == mark;
}

bool endsWith(const QString& text, QChar mark)
{
    return lastGraphemeLength(text) == 1 && text.back() == mark;
}

} // namespace

QString unwrapQuotedReply(const QString& original, const QString& reply)
{
    const QString trimmed = reply.trimmed();
    // A lone quotation mark would count as both opening and closing, so at least two characters
    // are required.
    if (hasDictatedQuotes(original) || graphemeCount(trimmed) < 2)
        return trimmed;
    const bool wrapped = (startsWith(trimmed, straightQuote) && endsWith(trimmed, straightQuote))
        || (startsWith(trimmed, openingQuote) && endsWith(trimmed, closingQuote));
    if (!wrapped)
        return trimmed;
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    // In "Yes" or "no" with both words quoted, the outer marks belong to different pairs, and
    // removing them would break both.
    if (inner.contains(straightQuote) || inner.contains(openingQuote) || inner.contains(closingQuote))
        return trimmed;
    return inner.trimmed();
}

} // namespace cantomelle
