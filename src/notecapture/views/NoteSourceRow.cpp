/*
 * Turns one source reading into a name, a status word, a bar level and an accessible sentence. The
 * widgets are built once; setReading() then rewrites all four from the same reading, so what is
 * seen and what is read out agree. The source itself is fixed for the row's lifetime.
 */
#include "notecapture/views/NoteSourceRow.h"

#include "notecapture/views/NoteLevelBar.h"
#include "notecapture/views/NoteSourceStatus.h"
#include "ui/ElidedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kIconWidth = 14;

} // namespace

NoteSourceRow::NoteSourceRow(NoteSource source, QWidget* parent) : QWidget(parent), m_source(source)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* icon = new QLabel(this);
    icon->setFixedWidth(kIconWidth);
    icon->setAlignment(Qt::AlignCenter);
    // The device pixel ratio is passed along so that the symbol can be drawn sharply on
    // high-density screens.
    icon->setPixmap(Symbols::pixmap(source == NoteSource::meetingApp ? QStringLiteral("speaker.wave.2.fill")
                                                                     : QStringLiteral("mic.fill"),
                                    kIconWidth, studioAccent(), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_label = new ElidedLabel(this);
    m_label->setFont(StudioFont::sized(11, QFont::Medium));
    text->addWidget(m_label);
    m_word = plainLabel(QString(), StudioFont::sized(10), this);
    m_word->setWordWrap(false);
    setTextColor(m_word, studioSecondaryText());
    text->addWidget(m_word);
    row->addLayout(text, 1);

    row->addSpacing(8);
    m_bar = new NoteLevelBar(this);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
    // Until a first real reading arrives, the row shows the source's general name, the waiting
    // text and an empty bar.
    setReading(noteSourceFallback(source));
}

void NoteSourceRow::setReading(const NoteSourceReading& reading)
{
    m_label->setText(reading.label);
    // The label may be cut short to fit, so the tooltip carries the full name.
    m_label->setToolTip(reading.label);
    m_word->setText(noteSourceStatusWord(reading));
    // A level counts only while the source is live; otherwise the bar drops to zero, in line with
    // the waiting text.
    m_bar->setLevel(reading.live ? reading.level : 0.0f);
    setAccessibleName(noteSourceAccessibleName(m_source, reading));
}

} // namespace cantomelle
