#pragma once

#include <QLoggingCategory>

namespace cantomelle {

// Categories are named after the bundle identifier; messages are single key=value lines.
const QLoggingCategory& lcRecognition();
const QLoggingCategory& lcNotes();
const QLoggingCategory& lcUpdates();
const QLoggingCategory& lcNet();
const QLoggingCategory& lcSync();
// Off unless the program was started with --input-diagnostic.
const QLoggingCategory& lcInputDiagnostic();

void enableInputDiagnostics(bool enabled);

} // namespace cantomelle
