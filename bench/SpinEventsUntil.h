#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace cantomelle::bench {

// Runs the event loop without sleeping until `done` holds or `timeoutMs` passed, so that a
// measured wait ends as soon as what it waits for has happened.
inline bool spinEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

} // namespace cantomelle::bench
