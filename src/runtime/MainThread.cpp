#include "runtime/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace cantomelle {

namespace {
std::atomic<int> g_pending{0};
}

void postToMain(std::function<void()> work)
{
    auto* app = QCoreApplication::instance();
    Q_ASSERT(app);
    g_pending.fetch_add(1);
    QMetaObject::invokeMethod(
        app,
        [work = std::move(work)] {
            g_pending.fetch_sub(1);
            work();
        },
        Qt::QueuedConnection);
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int pendingMainPosts()
{
    return g_pending.load();
}

} // namespace cantomelle
