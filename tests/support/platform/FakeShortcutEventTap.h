#pragma once

#include "platform/ShortcutEventTap.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace cantomelle::test {

// One thread a fake tap started: the test hands it events, which the listener hears on that
// thread, and waits until they were heard.
class FakeTapThread {
public:
    FakeTapThread(TapModifier key, std::shared_ptr<TapListener> listener, bool reportListening,
                  std::atomic<int>& running);
    ~FakeTapThread();

    TapModifier key() const { return m_key; }
    // Heard in order; returns once the listener had them (at once after stop). The answers
    // are the listener's swallow requests.
    std::vector<bool> send(const std::vector<TapEvent>& events);
    void reportAvailability(bool listening);
    // The tap lost events (its device set changed, say).
    void interrupt();
    void stop();
    bool stopRequested() const;
    // Waits for the thread's end.
    void join();

private:
    void run();
    // Runs `work` on the thread and returns once it ran (at once after stop).
    void perform(std::function<void(TapListener&)> work);

    const TapModifier m_key;
    std::shared_ptr<TapListener> m_listener;
    std::atomic<int>& m_running;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void(TapListener&)>> m_work;
    std::size_t m_sent = 0;
    std::size_t m_done = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// A scriptable tap: every start makes a FakeTapThread.
class FakeShortcutEventTap final : public ShortcutEventTap {
public:
    ~FakeShortcutEventTap() override;

    bool canListen(TapModifier key) const override;
    std::unique_ptr<RunningTap> start(TapModifier key, std::shared_ptr<TapListener> listener) override;
    int runningThreads() const override { return m_running.load(); }

    int starts() const { return int(m_threads.size()); }
    FakeTapThread& latest() { return *m_threads.back(); }

    bool controlListenable = true;
    bool globeListenable = true;
    // New threads say at once that they listen.
    bool reportListening = true;

private:
    std::vector<std::shared_ptr<FakeTapThread>> m_threads;
    std::atomic<int> m_running { 0 };
};

// Events of the chosen key and others at the given times.
namespace tap {
inline TapEvent press(double time, bool modified = false)
{
    return { ModifierTapEvent::modifierChange(true, modified, time) };
}
inline TapEvent release(double time, bool modified = false)
{
    return { ModifierTapEvent::modifierChange(false, modified, time) };
}
inline TapEvent keyDown(double time, bool isRepeat = false)
{
    return { ModifierTapEvent::keyPress(isRepeat, time) };
}
inline TapEvent keyUp(double time)
{
    return { ModifierTapEvent::keyRelease(time) };
}
// Press and release at `start`, and again after `gap`.
inline std::vector<TapEvent> doubleTap(double start, double hold = 0.1, double gap = 0.2)
{
    return { press(start), release(start + hold), press(start + hold + gap), release(start + 2 * hold + gap) };
}
} // namespace tap

} // namespace cantomelle::test
