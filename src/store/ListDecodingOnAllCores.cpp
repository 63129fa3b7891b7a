#include "store/ListDecodingOnAllCores.h"

#include <QThread>

namespace cantomelle {

QThreadPool& listDecodingPool()
{
    // Never destroyed: a decode may still run on it while the program ends.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

} // namespace cantomelle
