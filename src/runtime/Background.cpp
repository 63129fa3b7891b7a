#include "runtime/Background.h"

#include <QThreadPool>

namespace cantomelle::detail {

void startOnWorker(std::function<void()> work)
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    pool->start(std::move(work));
}

} // namespace cantomelle::detail
