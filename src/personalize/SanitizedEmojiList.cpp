/*
 * Filters candidate texts down to short, distinct emoji. Each candidate is checked for length,
 * forbidden characters and an emoji scalar, then compared in canonical form with those already
 * accepted.
 */
#include "personalize/SanitizedEmojiList.h"

#include "runtime/Text.h"

#include <QSet>

#include <unicode/uchar.h>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr qsizetype maxEmojiBytes = 32;

bool isEmojiCandidate(const QString& text)
{
    const qsizetype bytes = utf8Length(text);
    if (bytes < 1 || bytes > maxEmojiBytes || text.contains(QChar(u'\0')))
        return false;
    const QList<uint> scalars = text.toUcs4();
    const bool clean = std::none_of(scalars.begin(), scalars.end(), [](uint c) {
        return u_isUWhiteSpace(UChar32(c)) || u_charType(UChar32(c)) == U_CONTROL_CHAR;
    });
    const bool emoji = std::any_of(scalars.begin(), scalars.end(), [](uint c) {
        // Digits, "#" and "*" carry the plain emoji property too, so that property counts only
        // above U+00FF. One matching scalar is enough; the others may be joiners or modifiers.
        return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)
            || (c > 0xFF && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI));
    });
    return clean && emoji;
}

} // namespace

QStringList sanitizedEmojiList(const QStringList& candidates, qsizetype limit)
{
    QStringList accepted;
    QSet<QString> seen; // canonical forms, so that equivalent spellings count once
    for (const QString& candidate : candidates) {
        // Tested before accepting, so a limit of zero or less gives an empty list.
        if (accepted.size() >= limit)
            break;
        if (!isEmojiCandidate(candidate))
            continue;
        const QString canonical = candidate.normalized(QString::NormalizationForm_C);
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        // The candidate's own spelling is kept; the canonical form serves only to find duplicates.
        accepted << candidate;
    }
    return accepted;
}

} // namespace cantomelle
