#include "sync/ui/SyncPreviewLabel.h"

#include "sync/ui/SyncValuePreviewText.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QLabel>

namespace cantomelle {

QString boundedPrefix(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int end = limit;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("…");
}

LineLimitedLabel* rowPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent)
{
    auto* label = new LineLimitedLabel(3, parent);
    label->setFont(StudioFont::sized(StudioFont::body));
    // Line breaks of the value break the shown lines too; a text layout only breaks at separators.
    QString text = boundedPrefix(syncValuePreviewText(value), kRowPreviewPrefix);
    text.replace(u'\n', QChar::LineSeparator);
    label->setText(text);
    return label;
}

QLabel* reviewPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent)
{
    QLabel* label = plainLabel(
        boundedPrefix(syncValuePreviewText(value), kReviewPreviewPrefix), StudioFont::sized(StudioFont::body), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace cantomelle
