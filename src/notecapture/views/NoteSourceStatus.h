#pragma once

#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteCaptureMode.h"
#include "notecapture/NoteSource.h"

#include <QString>

#include <vector>

namespace cantomelle {

class NoteSession;

// Above this a live source reads "Audio detected"; at or below it "Quiet".
inline constexpr float noteAudioDetectedLevel = 0.015f;

// The sources a note of `mode` records, in the order their rows show them.
std::vector<NoteSource> noteSourcesOf(NoteCaptureMode mode);
// What a source reads without a driver: its name, silent and not live.
NoteSourceReading noteSourceFallback(NoteSource source);
// The driver's reading of `source`, or the fallback without a driver.
NoteSourceReading noteSourceReading(const NoteSession& session, NoteSource source);
// "Waiting for audio", "Audio detected" or "Quiet".
QString noteSourceStatusWord(const NoteSourceReading& reading);
// What a screen reader says of one row: "Microphone: " or "App audio: ", the label and the word.
QString noteSourceAccessibleName(NoteSource source, const NoteSourceReading& reading);

// The stop button of a note, on the screen and on the floating control: its title, whether it
// can be pressed, and what pressing it does (stop after a failed stop, else cancel).
QString noteStopTitle(const NoteSession& session);
bool noteStopEnabled(const NoteSession& session);
void pressNoteStop(NoteSession& session);

} // namespace cantomelle
