/*
 * Stacks a heading with a close button, the selectable text and a caption, all filled once from
 * the row in the constructor, so a different row needs a new panel. The close button only emits
 * closeRequested(); the panel does not hide itself.
 */
#include "history/TranscriptOriginalPanel.h"

#include "history/TranscriptText.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

TranscriptOriginalPanel::TranscriptOriginalPanel(const CaptureResult& row, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("transcript-original-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(capsHeading(title, studioSecondaryText(), this));
    header->addStretch();
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("original-close"));
    m_close->setAutoRaise(true);
    m_close->setIcon(Symbols::icon(QStringLiteral("xmark"), 12, studioSecondaryText()));
    m_close->setAccessibleName(closeLabel);
    m_close->setToolTip(closeLabel);
    connect(m_close, &QToolButton::clicked, this, &TranscriptOriginalPanel::closeRequested);
    header->addWidget(m_close);
    layout->addLayout(header);

    // Without an originalText the row's own text is shown instead. The caption below tests the
    // same field, so the words and the caption agree on whether a separate original exists.
    QLabel* text = selectableText(row.originalText.value_or(row.text).toString(), 14, this);
    text->setObjectName(QStringLiteral("original-text"));
    setTextColor(text, studioSecondaryText());
    layout->addWidget(text);
    QLabel* caption = plainLabel(row.originalText ? keptCaption : noOriginalCaption,
        StudioFont::sized(StudioFont::caption), this);
    setTextColor(caption, studioSecondaryText());
    layout->addWidget(caption);
}

} // namespace cantomelle
