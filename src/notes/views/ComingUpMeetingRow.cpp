/*
 * Lays out one meeting as a time, a title above its detail, and a button that starts notes. The
 * row owns a copy of the event but only refers to the model, which it asks for the current time
 * and zone, so the model must outlive the row. The constructor and each paint both take the time
 * label from `whenText`.
 */
#include "notes/views/ComingUpMeetingRow.h"

#include "notes/ComingUpModel.h"
#include "notes/ComingUpRowText.h"
#include "notes/views/ComingUpTexts.h"
#include "ui/ElidedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// A null `color` leaves the label in its default text colour, as the title line uses it.
ElidedLabel* oneLine(const QString& text, const QFont& font, const QColor* color, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->setFont(font);
    if (color)
        setTextColor(label, *color);
    label->setText(text);
    return label;
}

} // namespace

ComingUpMeetingRow::ComingUpMeetingRow(CalendarEvent event, const ComingUpModel& model,
                                       std::function<void(const CalendarEvent&)> start, QWidget* parent)
    : QWidget(parent), m_event(std::move(event)), m_model(model), m_when(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QFont whenFont = StudioFont::sized(12);
    whenFont.setStyleHint(QFont::Monospace);
    m_when->setFont(whenFont);
    setTextColor(m_when, studioSecondaryText());
    // The same width in each row, whatever the time says, lines the titles up in one column.
    m_when->setFixedWidth(128);
    m_when->setText(whenText());
    layout->addWidget(m_when, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(oneLine(m_event.displayTitle(), StudioFont::sized(14, QFont::Medium), nullptr, this));
    const QString detail = meetingDetailText(m_event);
    texts->addWidget(oneLine(detail, StudioFont::sized(StudioFont::caption), &studioSecondaryText(), this));
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    auto* button = new QPushButton(Symbols::icon(QStringLiteral("mic.fill"), 14, palette().buttonText().color()),
        ComingUpTexts::startNotes, this);
    button->setObjectName(QStringLiteral("notes.coming-up.start"));
    button->setToolTip(meetingStartHelp(m_event));
    // An empty `start` leaves a button that does nothing. The callback gets a reference to the
    // row's own event; ComingUpSection removes rows with `deleteLater`, so the reference stays
    // good even if the callback makes the section rebuild.
    connect(button, &QPushButton::clicked, this, [this, start = std::move(start)] {
        if (start)
            start(m_event);
    });
    layout->addWidget(button, 0, Qt::AlignVCenter);

    setAccessibleName(m_event.displayTitle());
    setAccessibleDescription(detail);
}

QString ComingUpMeetingRow::whenText() const
{
    return meetingWhenText(m_event, m_model.now(), m_model.zone());
}

void ComingUpMeetingRow::paintEvent(QPaintEvent* event)
{
    // The label is touched only when its words change. A new text asks for another paint, and that
    // paint finds the text equal and goes no further.
    if (const QString when = whenText(); m_when->text() != when)
        m_when->setText(when);
    QWidget::paintEvent(event);
}

} // namespace cantomelle
