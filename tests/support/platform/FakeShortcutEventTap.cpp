/*
 * Runs each tap on a real thread, so the listener is called off the test's thread. A sender queues
 * one function and sleeps; the thread runs it on the listener, and the done count catching up with
 * the sent count wakes the sender. Stopping drops whatever is still queued, and a sender waiting
 * on dropped work returns too.
 */
#include "support/platform/FakeShortcutEventTap.h"

namespace cantomelle::test {

namespace {

class FakeRunningTap final : public RunningTap {
public:
    explicit FakeRunningTap(std::shared_ptr<FakeTapThread> thread) : m_thread(std::move(thread)) {}
    void stop() override { m_thread->stop(); }

private:
    std::shared_ptr<FakeTapThread> m_thread;
};

} // namespace

FakeTapThread::FakeTapThread(TapModifier key, std::shared_ptr<TapListener> listener, bool reportListening,
                             std::atomic<int>& running)
    : m_key(key), m_listener(std::move(listener)), m_running(running)
{
    // Counted before the thread exists, so runningThreads includes it as soon as the tap's start
    // returns.
    m_running.fetch_add(1);
    m_thread = std::thread([this] { run(); });
    if (reportListening)
        reportAvailability(true);
}

FakeTapThread::~FakeTapThread()
{
    stop();
    join();
}

void FakeTapThread::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait(lock, [&] { return m_stop || !m_work.empty(); });
        if (m_stop)
            break;
        auto work = std::move(m_work.front());
        m_work.pop_front();
        // Released while the listener runs, so that it can call stop, which takes this mutex.
        lock.unlock();
        work(*m_listener);
        lock.lock();
        ++m_done;
        m_wake.notify_all();
    }
    m_work.clear();
    // Dropped work counts as done, or its senders would wait for ever: with three sent and one
    // done, this lifts done to three.
    m_done = m_sent;
    m_wake.notify_all();
    lock.unlock();
    // The thread kept the listener alive until here.
    m_listener.reset();
    // Comes last, so a count of zero means that every thread has let go of its listener.
    m_running.fetch_sub(1);
}

std::vector<bool> FakeTapThread::send(const std::vector<TapEvent>& events)
{
    std::vector<bool> answers;
    perform([&](TapListener& listener) {
        for (const TapEvent& event : events)
            answers.push_back(listener.tapEvent(event));
    });
    return answers;
}

void FakeTapThread::reportAvailability(bool listening)
{
    perform([listening](TapListener& listener) { listener.tapAvailability(listening); });
}

void FakeTapThread::interrupt()
{
    perform([](TapListener& listener) { listener.tapInterrupted(); });
}

void FakeTapThread::perform(std::function<void(TapListener&)> work)
{
    std::unique_lock lock(m_lock);
    if (m_stop)
        return;
    m_work.push_back(std::move(work));
    ++m_sent;
    m_wake.notify_all();
    // Must not be reached from a listener callback: the thread would be waiting here for itself.
    m_wake.wait(lock, [&] { return m_done >= m_sent; });
}

void FakeTapThread::stop()
{
    const std::lock_guard lock(m_lock);
    m_stop = true;
    m_wake.notify_all();
}

bool FakeTapThread::stopRequested() const
{
    const std::lock_guard lock(m_lock);
    return m_stop;
}

void FakeTapThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

FakeShortcutEventTap::~FakeShortcutEventTap()
{
    // The handles given out share these thread objects and may outlive the tap, but the threads
    // count down m_running, which belongs to the tap, so they must all end here.
    for (auto& thread : m_threads) {
        thread->stop();
        thread->join();
    }
}

bool FakeShortcutEventTap::canListen(TapModifier key) const
{
    return key == TapModifier::control ? controlListenable : globeListenable;
}

std::unique_ptr<RunningTap> FakeShortcutEventTap::start(TapModifier key, std::shared_ptr<TapListener> listener)
{
    m_threads.push_back(std::make_shared<FakeTapThread>(key, std::move(listener), reportListening, m_running));
    return std::make_unique<FakeRunningTap>(m_threads.back());
}

} // namespace cantomelle::test
