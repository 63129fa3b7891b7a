#include "support/EventLoop.h"

#include "runtime/Background.h"
#include "runtime/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace cantomelle::test {

namespace {

std::atomic<int> g_heldWorkers { 0 };

bool workersRunning()
{
    return backgroundWorkInFlight() > g_heldWorkers.load();
}

} // namespace

HeldWorker::HeldWorker()
{
    g_heldWorkers.fetch_add(1);
}

HeldWorker::~HeldWorker()
{
    g_heldWorkers.fetch_sub(1);
}

void runUntilIdle()
{
    // Each pass may post more work; a bounded number of passes guards against a busy loop.
    // Work running on a worker (a disk write) is let finish: it ends in a post.
    for (int pass = 0; pass < 10000; ++pass) {
        while (pendingMainPosts() == 0 && workersRunning())
            std::this_thread::yield();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (pendingMainPosts() == 0 && !workersRunning()) {
            QCoreApplication::sendPostedEvents();
            if (pendingMainPosts() == 0 && !workersRunning())
                return;
        }
    }
}

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace cantomelle::test
