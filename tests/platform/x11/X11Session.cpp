/*
 * Turns the calling thread's Qt event loop until a condition holds or real time runs out.
 */
#include "X11Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace cantomelle::test {

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time limit, so one that already holds succeeds at once.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace cantomelle::test
