#pragma once

#include "runtime/Clock.h"
#include "runtime/OneShot.h"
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

    // How long a stop waits for a start the sound server has not answered. Past it the start
    // is given up: it ends with Cancelled, and a stream that still comes up is stopped then.
    static constexpr Seconds startWait { 5.0 };

    NoteStreamLifecycle(Step begin, Step end);

    // Returns once the stream runs; throws the begin step's error, or Cancelled after a
    // second start, a start after a stop, or a stop that came while it started.
    QCoro::Task<void> start();
    // Returns once the stream is stopped, was never started, or its start was given up;
    // throws the end step's error, after which a later stop tries again.
    QCoro::Task<void> stop();
    // The stream ended by itself: a later stop does not end it again.
    void setSystemStopped() { m_systemStopped = true; }

private:
    // Shared with the begin step, which may outlive this object.
    struct Begin {
        bool succeeded = false;
        // A stop gave up waiting: the step ends the stream itself should it come up.
        bool givenUp = false;
    };

    static QCoro::Task<void> runBegin(std::shared_ptr<Begin> state, Step begin, Step end, OneShot<> ended);
    static QCoro::Task<bool> beginEnded(QCoro::Task<void> waiting);

    Step m_begin;
    Step m_end;
    TaskHandle<void> m_starting;
    // What the start awaits: the begin step's end, or a stop that gave up on it.
    OneShot<> m_startEnded;
    bool m_didStart = false;
    std::shared_ptr<Begin> m_beginState = std::make_shared<Begin>();
    bool m_stopRequested = false;
    bool m_systemStopped = false;
};

} // namespace cantomelle
