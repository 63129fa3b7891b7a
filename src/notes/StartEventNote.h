#pragma once

#include "notecapture/NoteCaptureMode.h"
#include "notes/CalendarEvent.h"
#include "store/NoteEvent.h"

#include <functional>

namespace cantomelle {

// Starts a note in the note session; a refusal is the session's to tell.
using NoteStart = std::function<void(NoteCaptureMode mode, NoteEvent event)>;

// Starts a note for the meeting: both sides when it has a video link, else the microphone,
// with its display title, start and guest names.
void startEventNote(const CalendarEvent& event, const NoteStart& start);

} // namespace cantomelle
