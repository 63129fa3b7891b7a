#pragma once

#include "runtime/TaskHandle.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace cantomelle {

// Starts and stops one meeting-audio stream in turn: a stop that comes while the start is in
// flight, a second start, or a stream the sound server already ended never start it twice or
// stop a stream that is not running. Main thread; no restart.
class NoteStreamLifecycle {
public:
    using Step = std::function<QCoro::Task<void>()>;

    NoteStreamLifecycle(Step begin, Step end);

    // Returns once the stream runs; throws the begin step's error, or Cancelled after a
    // second start, a start after a stop, or a stop that came while it started.
    QCoro::Task<void> start();
    // Returns once the stream is stopped or was never started; throws the end step's error,
    // after which a later stop tries again.
    QCoro::Task<void> stop();
    // The stream ended by itself: a later stop does not end it again.
    void setSystemStopped() { m_systemStopped = true; }

private:
    static QCoro::Task<void> runBegin(std::shared_ptr<bool> succeeded, Step begin);

    Step m_begin;
    Step m_end;
    TaskHandle<void> m_starting;
    bool m_didStart = false;
    // Shared with the begin step, which may outlive this object.
    std::shared_ptr<bool> m_startSucceeded = std::make_shared<bool>(false);
    bool m_stopRequested = false;
    bool m_systemStopped = false;
};

} // namespace cantomelle
