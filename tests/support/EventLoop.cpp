#include "support/EventLoop.h"

#include "runtime/MainThread.h"

#include <QCoreApplication>

namespace cantomelle::test {

void runUntilIdle()
{
    // Each pass may post more work; a bounded number of passes guards against a busy loop.
    for (int pass = 0; pass < 10000; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (pendingMainPosts() == 0) {
            QCoreApplication::sendPostedEvents();
            if (pendingMainPosts() == 0)
                return;
        }
    }
}

} // namespace cantomelle::test
