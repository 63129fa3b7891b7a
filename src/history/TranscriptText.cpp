/*
 * Adds letter spacing, colour or text selection to labels made by plainLabel().
 */
#include "history/TranscriptText.h"

#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QLabel>

namespace cantomelle {

// Nothing here uppercases the text; callers pass capitals, as with TranscriptOriginalPanel::title.
QLabel* capsHeading(const QString& text, const QColor& color, QWidget* parent)
{
    QFont font = StudioFont::sized(StudioFont::caption, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel* label = plainLabel(text, font, parent);
    label->setWordWrap(false);
    setTextColor(label, color);
    return label;
}

QLabel* selectableText(const QString& text, int pixelSize, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(pixelSize), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Top alignment keeps the first line in place when the label gets more height than its text
    // needs.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace cantomelle
