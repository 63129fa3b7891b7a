/*
 * Finds video-meeting links by pulling host names out of free text and comparing them with a fixed
 * domain list. The scan stops at the first hit.
 */
#include "notes/VideoLink.h"

#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <QUrl>

namespace cantomelle {

namespace {

constexpr qsizetype scannedCharacters = 20'000;

// Group 1: a URL with a scheme; group 2: a bare dotted host name that is not part of an
// e-mail address or of a longer word.
const Regex& linkPattern()
{
    static const Regex pattern(QStringLiteral(R"((\b[a-z][a-z0-9+.\-]*://[^\s<>"'()\[\]{}]+))"
                                              R"(|(?<![@\w.\-])((?:[a-z0-9](?:[a-z0-9\-]*[a-z0-9])?\.)+[a-z]{2,63})(?![\w\-]))"),
        Regex::CaseInsensitive);
    return pattern;
}

QString hostOf(QStringView text, const RegexMatch& match)
{
    // A URL that QUrl cannot parse gives an empty host, which isVideoMeetingHost rejects.
    if (match.group(1).isValid())
        return QUrl(match.captured(text, 1)).host();
    return match.captured(text, 2);
}

bool textHasVideoLink(const QString& text)
{
    const QString scanned = prefixGraphemes(text, scannedCharacters);
    for (const RegexMatch& match : linkPattern().allMatches(scanned)) {
        if (isVideoMeetingHost(hostOf(scanned, match)))
            return true;
    }
    return false;
}

} // namespace

bool isVideoMeetingHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    const QString lower = host.toLower();
    for (QStringView domain : videoMeetingDomains) {
        // The dot test accepts "us02.zoom.us" but refuses "notzoom.us". Equality is tested first,
        // so the host is longer than the domain here and the index cannot be negative.
        if (lower == domain || (lower.endsWith(domain) && lower.at(lower.size() - domain.size() - 1) == u'.'))
            return true;
    }
    return false;
}

bool containsVideoLink(const std::vector<std::optional<QString>>& texts)
{
    for (const std::optional<QString>& text : texts) {
        if (text && textHasVideoLink(*text))
            return true;
    }
    return false;
}

} // namespace cantomelle
