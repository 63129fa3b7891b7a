#include "notecapture/NoteStreamLifecycle.h"

namespace cantomelle {

NoteStreamLifecycle::NoteStreamLifecycle(Step begin, Step end) : m_begin(std::move(begin)), m_end(std::move(end)) {}

QCoro::Task<void> NoteStreamLifecycle::runBegin(std::shared_ptr<bool> succeeded, Step begin)
{
    co_await begin();
    *succeeded = true;
}

QCoro::Task<void> NoteStreamLifecycle::start()
{
    if (m_didStart || m_stopRequested)
        throw Cancelled{};
    m_didStart = true;
    // Not bound to the caller's token: a stop waits for the begin step to end either way.
    m_starting = spawn([succeeded = m_startSucceeded, begin = m_begin] { return runBegin(succeeded, begin); });
    co_await m_starting.value();
    if (m_stopRequested)
        throw Cancelled{};
}

QCoro::Task<void> NoteStreamLifecycle::stop()
{
    m_stopRequested = true;
    if (m_starting) {
        try {
            co_await m_starting.value();
        } catch (...) {
        }
    }
    if (*m_startSucceeded && !m_systemStopped) {
        co_await m_end();
        m_systemStopped = true;
        m_starting = {};
        co_return;
    }
    m_systemStopped = true;
    m_starting = {};
}

} // namespace cantomelle
