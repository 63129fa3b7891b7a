#pragma once

#include "support/EventLoop.h"

#include <condition_variable>
#include <mutex>

namespace cantomelle::test {

// While closed, a worker that passes it waits for it to open: work kept running on its worker
// while the test acts on the main thread. runUntilIdle does not wait for a worker held here.
class WorkerGate {
public:
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = false;
        }
        m_opened.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        if (!m_closed)
            return;
        const HeldWorker held;
        m_opened.wait(lock, [this] { return !m_closed; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_closed = false;
};

} // namespace cantomelle::test
