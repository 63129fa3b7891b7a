/*
 * Chooses the text for a sync value by the type of its payload. A missing value gets a fixed
 * sentence; otherwise std::visit hands the payload to the matching overload of one function
 * object. Writing preferences go through a further mapping from style to label.
 */
#include "sync/ui/SyncValuePreviewText.h"

#include <QStringList>

namespace cantomelle {

namespace {

QString styleText(SyncValue::WritingStyle style)
{
    using Style = SyncValue::WritingStyle;
    switch (style) {
    case Style::unchanged:
        return QStringLiteral("Recognition only");
    case Style::light:
        return QStringLiteral("Light");
    case Style::email:
        return QStringLiteral("Email");
    case Style::message:
        return QStringLiteral("Message");
    case Style::social:
        return QStringLiteral("Social");
    case Style::notes:
        return QStringLiteral("Notes");
    }
    // Reached only by a value outside the listed enumerators; the preview is then empty.
    return {};
}

// std::visit needs an overload for each payload alternative, so a new kind of value does not
// compile until it has its text here.
struct PreviewOf {
    QString operator()(const SyncValue::Vocabulary& v) const { return v.spoken + QStringLiteral("\n\u2192 ") + v.written; }
    QString operator()(const SyncValue::Snippet& v) const { return v.phrase + QStringLiteral("\n\n") + v.text; }
    QString operator()(const SyncValue::WritingPreferences& v) const { return styleText(v.style); }
    QString operator()(const SyncValue::Dictation& v) const
    {
        // An original equal to the text, or empty, is still shown: it is what was stored.
        if (!v.originalText)
            return v.text;
        return v.text + QStringLiteral("\n\nOriginal\n") + *v.originalText;
    }
    QString operator()(const SyncValue::LearnedSpelling& v) const { return QStringLiteral("Learned spelling\n") + v.written; }
    QString operator()(const SyncValue::Emoji& v) const
    {
        // With no recent emoji, the heading and its line break still appear alone.
        return QStringLiteral("Recent emoji\n") + QStringList(v.recents.begin(), v.recents.end()).join(u' ');
    }
};

} // namespace

QString syncValuePreviewText(const std::optional<SyncValue>& value)
{
    if (!value)
        return QStringLiteral("No copy on this device.");
    return std::visit(PreviewOf {}, value->payload());
}

} // namespace cantomelle
