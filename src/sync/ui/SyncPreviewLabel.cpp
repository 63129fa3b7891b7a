/*
 * Builds the two labels that show a value's preview: a row label of at most three lines and a
 * selectable one for reviews. Both get their text from previewPrefix, which shortens the value's
 * own texts first, formats that shortened copy, then bounds the formatted result. Layout cost thus
 * follows the limit, not the size of the value.
 */
#include "sync/ui/SyncPreviewLabel.h"

#include "sync/ui/SyncValuePreviewText.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QLabel>

namespace cantomelle {

namespace {

// The value with each text cut to `limit`: its preview then starts as the whole value's does,
// without a megabyte being copied to show three lines of it.
struct Shortened {
    int limit;

    void cut(QString& text) const
    {
        if (text.size() > limit)
            text = text.left(limit);
    }
    SyncValue operator()(SyncValue::Vocabulary v) const
    {
        cut(v.spoken);
        cut(v.written);
        return SyncValue(std::move(v));
    }
    SyncValue operator()(SyncValue::Snippet v) const
    {
        cut(v.phrase);
        cut(v.text);
        return SyncValue(std::move(v));
    }
    SyncValue operator()(SyncValue::WritingPreferences v) const { return SyncValue(v); }
    SyncValue operator()(SyncValue::Dictation v) const
    {
        cut(v.text);
        // An absent original stays absent, so the preview can still tell the two cases apart.
        if (v.originalText)
            cut(*v.originalText);
        return SyncValue(std::move(v));
    }
    SyncValue operator()(SyncValue::LearnedSpelling v) const
    {
        cut(v.written);
        return SyncValue(std::move(v));
    }
    SyncValue operator()(SyncValue::Emoji v) const
    {
        // Here the limit counts entries, not characters.
        if (v.recents.size() > std::size_t(limit))
            v.recents.resize(std::size_t(limit));
        return SyncValue(std::move(v));
    }
};

// An absent value goes to the formatter as it is, and its text is not bounded. The visitor takes
// each alternative by value, so the caller's value stays whole.
QString previewPrefix(const std::optional<SyncValue>& value, int limit)
{
    if (!value)
        return syncValuePreviewText(value);
    // Both cuts are needed: with a limit of 400, two texts of 1000 shrink to 400 each, yet
    // together they can still format to more than 400.
    return boundedPrefix(syncValuePreviewText(std::visit(Shortened { limit }, value->payload())), limit);
}

} // namespace

QString boundedPrefix(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int end = limit;
    // With a limit of 400 and a high surrogate at index 399, the cut moves to 399. The ellipsis
    // comes on top, so other cuts give 401 code units. The limit must be at least 1 for a text
    // that is not empty.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("…");
}

LineLimitedLabel* rowPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent)
{
    auto* label = new LineLimitedLabel(3, parent);
    label->setFont(StudioFont::sized(StudioFont::body));
    // Line breaks of the value break the shown lines too; a text layout only breaks at separators.
    QString text = previewPrefix(value, kRowPreviewPrefix);
    text.replace(u'\n', QChar::LineSeparator);
    label->setText(text);
    return label;
}

QLabel* reviewPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent)
{
    QLabel* label = plainLabel(
        previewPrefix(value, kReviewPreviewPrefix), StudioFont::sized(StudioFont::body), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace cantomelle
