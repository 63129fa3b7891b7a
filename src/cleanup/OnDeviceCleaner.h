#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// A cleaner of dictated text on the device, as the final cleanup and the cleanup while
// speaking drive it. The recorder has two, the final and the speculative one, which share
// the device's language model. Main thread.
class OnDeviceCleaner {
public:
    virtual ~OnDeviceCleaner() = default;

    // Prepares the model session of a later run; nothing while a run is in progress.
    virtual void prewarm(CleanupStyle style, const QString& locale, bool takeBacks) = 0;
    // One cleanup within `timeout` for the model; never fails.
    virtual QCoro::Task<CleanupOutcome> run(QString text, CleanupStyle style, QString locale, Seconds timeout,
        std::optional<SpokenTakeBack::Context> takeBacks, CancelToken token)
        = 0;
    // True once no run is in progress; false when `timeout` passes or `token` is cancelled first.
    virtual QCoro::Task<bool> waitUntilIdle(Seconds timeout, CancelToken token) = 0;
};

} // namespace cantomelle
