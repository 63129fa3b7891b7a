/*
 * Keeps simulated time and a map of pending wakes sorted by deadline, and moves the time from one
 * due wake to the next, letting the event loop settle after each.
 */
#include "support/ManualClock.h"

#include "support/EventLoop.h"

namespace cantomelle::test {

Clock::WakeId ManualClock::scheduleWake(Seconds deadline, std::function<void()> wake)
{
    const WakeId id = m_nextId++;
    m_wakes.emplace(std::make_pair(deadline, id), std::move(wake));
    return id;
}

void ManualClock::cancelWake(WakeId id)
{
    for (auto it = m_wakes.begin(); it != m_wakes.end(); ++it) {
        if (it->first.second == id) {
            m_wakes.erase(it);
            return;
        }
    }
}

void ManualClock::reset()
{
    m_now.store(Seconds(1000.0));
    m_date = kStartDate;
    m_wakes.clear();
}

ManualClock& ManualClock::shared()
{
    static ManualClock clock;
    return clock;
}

void ManualClock::advance(Seconds duration)
{
    // With the time at 1000 and a wake at 1002, advancing by 5 runs the wake at 1002 and ends at
    // 1005.
    const Seconds target = m_now.load() + duration;
    runUntilIdle();
    while (!m_wakes.empty() && m_wakes.begin()->first.first <= target) {
        // Taken out before it is called, so the callback may schedule or cancel wakes itself.
        auto node = m_wakes.extract(m_wakes.begin());
        if (node.key().first > m_now.load()) {
            m_date += (node.key().first - m_now.load()).count();
            m_now.store(node.key().first);
        }
        node.mapped()();
        runUntilIdle();
    }
    m_date += (target - m_now.load()).count();
    m_now.store(target);
    runUntilIdle();
}

} // namespace cantomelle::test
