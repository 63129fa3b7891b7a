/*
 * Keeps a small accent-coloured line of text in step with the meeting source selection: its change
 * signal rewrites the text, and each show event asks the selection to refresh.
 */
#include "notecapture/views/MeetingSourceLabel.h"

#include "notecapture/MeetingSourceSelection.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

namespace cantomelle {

MeetingSourceLabel::MeetingSourceLabel(MeetingSourceSelection& meeting, QWidget* parent)
    : QLabel(parent), m_meeting(&meeting)
{
    setTextFormat(Qt::PlainText);
    setFont(StudioFont::sized(StudioFont::caption));
    setTextColor(this, studioAccent());
    connect(&meeting, &MeetingSourceSelection::changed, this, &MeetingSourceLabel::describe);
    describe();
}

void MeetingSourceLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_meeting)
        m_meeting->refresh();
}

void MeetingSourceLabel::describe()
{
    // Once the selection is destroyed the guarded pointer is null and the last text stays.
    if (m_meeting)
        setText(QStringLiteral("App audio · ") + m_meeting->label());
}

} // namespace cantomelle
