/*
 * Translates an outcome's state key into the label shown in the history. historyLabel tests the
 * special prefixes first, then looks for an exact match in a table, and falls back to a general
 * label for everything else. States of the form "keyboard:first:reason" are passed on to
 * keyboardFirstLabel, which groups several reasons under one text.
 */
#include "cleanup/CleanupOutcome.h"


#include <initializer_list>
#include <utility>

namespace cantomelle {

namespace {

bool isOneOf(QStringView value, std::initializer_list<const char16_t*> keys)
{
    for (const char16_t* key : keys) {
        if (value == QStringView(key))
            return true;
    }
    return false;
}

// Receives only the part after the prefix. "keyboard:first:busy" arrives as "busy" and gives the
// label about a new dictation; a reason not listed here gets the last label.
QString keyboardFirstLabel(QStringView reason)
{
    if (isOneOf(reason, {u"hidden", u"no_keyboard"}))
        return QStringLiteral("Basic cleanup · keyboard closed before AI swap");
    if (isOneOf(reason, {u"edited", u"after_changed", u"other_field", u"not_ours", u"moved"}))
        return QStringLiteral("Basic cleanup · text changed before AI swap");
    if (isOneOf(reason, {u"busy", u"ticket"}))
        return QStringLiteral("Basic cleanup · new dictation started before AI swap");
    if (reason == u"held")
        return QStringLiteral("Basic cleanup · held under Insert last");
    return QStringLiteral("Basic cleanup · field couldn’t be updated");
}

} // namespace

QString CleanupOutcome::historyLabel() const
{
    // The closing colon matters: plain "keyboard:first" does not match this prefix and finds its
    // own row in the table below.
    static const QString keyboardFirstPrefix = QStringLiteral("keyboard:first:");
    // Must be tested before the general "original:" prefix, which would match this key as well and
    // hide its label.
    if (state == u"original:incompleteRecognition")
        return QStringLiteral("Partial transcription · recognition did not finish");
    if (state.startsWith(u"original:"))
        return QStringLiteral("Recognition kept · AI formatting not applied");
    if (state.startsWith(keyboardFirstPrefix))
        return keyboardFirstLabel(QStringView(state).mid(keyboardFirstPrefix.size()));

    static const std::pair<const char16_t*, const char16_t*> exactLabels[] = {
        {u"unsupportedLanguage", u"Basic cleanup · AI language unavailable"},
        {u"cleaned", u"On-device AI cleanup"},
        {u"contextual:onDevice:edited", u"On-device AI cleanup"},
        {u"merged", u"On-device AI punctuation · words kept as spoken"},
        {u"contextual:cloud:edited", u"Cloud AI cleanup"},
        {u"keyboard:cloud:edited", u"Cloud AI cleanup"},
        {u"keyboard:late", u"AI cleanup · updated on return"},
        {u"keyboard:first", u"Basic cleanup · AI swap didn’t land"},
        {u"contextual:edited", u"AI cleanup"},
        {u"unchanged", u"Recognition only"},
        {u"snippet", u"Exact snippet"},
        {u"literal", u"Basic cleanup · no AI rewording"},
        {u"gate:clean", u"Checked · no AI rewording needed"},
        {u"synced", u"Synced dictation"},
        {u"timeout", u"Basic cleanup · AI took too long"},
        {u"unavailable", u"Basic cleanup · AI unavailable"},
        {u"tooLong", u"Basic cleanup · longer dictation"},
        {u"rejected", u"Basic cleanup · AI edit not applied"},
        {u"cancelled", u"Cleanup cancelled"},
        {u"pending", u"Original kept · cleanup did not finish"},
    };
    // Keys are compared whole and case-sensitively, so "Cleaned" would not match "cleaned".
    for (const auto& [key, label] : exactLabels) {
        if (state == QStringView(key))
            return QString::fromUtf16(label);
    }
    // "failed" has no row in the table and ends here, as does any key that is not recognised.
    return QStringLiteral("Basic cleanup · AI couldn’t finish");
}

} // namespace cantomelle
