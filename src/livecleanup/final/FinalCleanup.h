#pragma once

#include "dictation/FinalCleanupJob.h"
#include "runtime/CancelToken.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace cantomelle {

class Recorder;

// Longest the final cleaner waits for the cleaner of the live text to let go of the model.
inline constexpr Seconds speculativeCleanerWait { 0.3 };

// The final cleanup of a stopped dictation: exactly one route makes its text, and the text
// ends in the recorder's delivery. Main thread. The task ends without delivering once the
// recorder is gone, the task is cancelled or the dictation was superseded.
QCoro::Task<void> runFinalCleanup(QPointer<Recorder> recorder, FinalCleanupJob job, CancelToken token);

} // namespace cantomelle
