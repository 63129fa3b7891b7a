#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"
#include "dictation/FinalCleanupJob.h"
#include "runtime/CancelToken.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

class Recorder;

// The cleanup that runs while the user speaks and the final cleanup, as far as the recorder
// starts and cancels them. Any hook but the final cleanup may be empty: the dictation then
// runs without that step.
struct RecorderCleanupHooks {
    // Cancels the cleanup of finished sentences and forgets its record.
    std::function<void()> resetTail;
    // One pass of the live cleanup, every 0.1 s while listening; false ends the passes.
    std::function<bool(const QUuid& generation, const QString& locale)> speculationPass;
    // At Stop: the final text from the sentences cleaned while the user spoke and a cleanup
    // of the rest, or none when they cannot serve it.
    std::function<QCoro::Task<std::optional<CleanupOutcome>>(QUuid captureID, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token)>
        finishTail;
    // Makes the final text of a stopped dictation and delivers it through the recorder.
    std::function<QCoro::Task<void>(QPointer<Recorder> recorder, FinalCleanupJob job, CancelToken token)> finalCleanup;
};

} // namespace cantomelle
