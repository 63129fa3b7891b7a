#include "runtime/Background.h"

#include <QThreadPool>

#include <atomic>

namespace cantomelle {

namespace {
std::atomic<int> g_inFlight { 0 };
}

int backgroundWorkInFlight()
{
    return g_inFlight.load();
}

namespace detail {

void beginBackgroundWork()
{
    g_inFlight.fetch_add(1);
}

void endBackgroundWork()
{
    g_inFlight.fetch_sub(1);
}

void startOnWorker(std::function<void()> work)
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    g_inFlight.fetch_add(1);
    // The work posts its result to the main thread before it counts as ended.
    pool->start([work = std::move(work)] {
        work();
        g_inFlight.fetch_sub(1);
    });
}

} // namespace detail

} // namespace cantomelle
