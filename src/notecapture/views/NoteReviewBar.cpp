/*
 * Builds a row with a caption at the leading edge and two buttons at the trailing one, and passes
 * their clicks on as signals. It holds no session and neither copies nor discards anything itself;
 * whoever connects to the signals does that.
 */
#include "notecapture/views/NoteReviewBar.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cantomelle {

NoteReviewBar::NoteReviewBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    QLabel* note = plainLabel(QStringLiteral("Local transcript · review, then save"), StudioFont::sized(StudioFont::caption), this);
    note->setWordWrap(false);
    setTextColor(note, studioSecondaryText());
    row->addWidget(note);
    // The stretch takes the spare width, which keeps the buttons together at the trailing edge.
    row->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("Copy transcript"), this);
    connect(m_copy, &QPushButton::clicked, this, &NoteReviewBar::copyRequested);
    row->addWidget(m_copy);
    m_discard = new QPushButton(QStringLiteral("Discard…"), this);
    setTextColor(m_discard, QColor(255, 69, 58));
    connect(m_discard, &QPushButton::clicked, this, &NoteReviewBar::discardRequested);
    row->addWidget(m_discard);
}

} // namespace cantomelle
