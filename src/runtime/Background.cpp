#include "runtime/Background.h"

#include "runtime/HandOff.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>

namespace cantomelle {

namespace {
std::atomic<int> g_inFlight { 0 };

// Built here rather than by the pool, so that the work is handed over whole: the pool's
// queue is behind locks ThreadSanitizer cannot see. The pool deletes it once it ran.
class WorkerRun final : public QRunnable {
public:
    explicit WorkerRun(std::function<void()> work) : m_work(std::move(work)) { handOver(this); }

    void run() override
    {
        takeOver(this);
        m_work();
        g_inFlight.fetch_sub(1);
    }

private:
    std::function<void()> m_work;
};
} // namespace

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
    pool->start(new WorkerRun(std::move(work)));
}

} // namespace detail

} // namespace cantomelle
