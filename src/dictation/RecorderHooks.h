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
#include <memory>
#include <optional>

namespace cantomelle {

class Recorder;

// Which loop the live cleanup runs while the user speaks: on the device, the speculation
// loop (its cleaner is prewarmed); on the cloud route, the pause watch; or none.
enum class LiveCleanupLoop { speculation, pauseWatch, none };

// The cleanup that runs while the user speaks and the final cleanup, as far as the recorder
// starts and cancels them. Any hook but the final cleanup may be empty: the dictation then
// runs without that step.
struct RecorderCleanupHooks {
    // A dictation drew its generation at start: its editing route is made now.
    std::function<void()> beginDictation;
    // The recorder's cancel, first of all: a waiting contextual edit ends as cancelled and
    // the cloud gate's questions stop.
    std::function<void()> cancelEditing;
    // Which loop runs once the microphone does; without the hook, the speculation loop.
    std::function<LiveCleanupLoop()> chooseLoop;
    // Cancels the cleanup of finished sentences and forgets its record.
    std::function<void()> resetTail;
    // One pass of the live cleanup, every 0.1 s while listening; false ends the passes.
    std::function<bool(const QUuid& generation, const QString& locale)> speculationPass;
    // At Stop: the final text from the sentences cleaned while the user spoke and a cleanup
    // of the rest, or none when they cannot serve it.
    std::function<QCoro::Task<std::optional<CleanupOutcome>>(QUuid captureID, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token)>
        finishTail;
    // At Stop, once the job holds everything else: what its contextual editing works with,
    // none when the dictation has no editor.
    std::function<std::shared_ptr<const FinalEditing>(const FinalCleanupJob& job)> finalEditing;
    // Makes the final text of a stopped dictation and delivers it through the recorder.
    std::function<QCoro::Task<void>(QPointer<Recorder> recorder, FinalCleanupJob job, CancelToken token)> finalCleanup;
};

} // namespace cantomelle
