/*
 * Turns a calendar event into the mode and event details a note starts with; an empty callback
 * does nothing.
 */
#include "notes/StartEventNote.h"

namespace cantomelle {

void startEventNote(const CalendarEvent& event, const NoteStart& start)
{
    if (!start)
        return;
    NoteEvent note { event.displayTitle(), event.start, event.guests };
    start(event.hasVideoLink ? NoteCaptureMode::bothSides : NoteCaptureMode::voice, std::move(note));
}

} // namespace cantomelle
