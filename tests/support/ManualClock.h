#pragma once

#include "runtime/Clock.h"

#include <atomic>
#include <map>
#include <optional>
#include <tuple>

namespace cantomelle::test {

// A clock that moves only when the test advances it. Its time may be read on any thread (the
// accessibility thread notes when a call answered); it moves and wakes on the main thread.
class ManualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC, as seconds since 2001.
    static constexpr double kStartDate = 788918400.0;

    Seconds now() const override { return m_now.load(); }
    double date() const override { return m_date; }
    WakeId scheduleWake(Seconds deadline, std::function<void()> wake) override;
    void cancelWake(WakeId id) override;

    // Moves time forward by `duration`, waking due sleepers in deadline order (never early)
    // and letting their continuations run before time moves on.
    void advance(Seconds duration);
    // Back to the start time with no sleepers; wake ids keep counting so stale ones match nothing.
    void reset();
    // One clock for the whole test process (see ManualClockTest).
    static ManualClock& shared();
    void setDate(double date) { m_date = date; }
    std::size_t sleeperCount() const { return m_wakes.size(); }
    std::optional<Seconds> earliestWake() const
    {
        return m_wakes.empty() ? std::nullopt : std::optional(m_wakes.begin()->first.first);
    }

private:
    std::atomic<Seconds> m_now { Seconds(1000.0) };
    double m_date = kStartDate;
    WakeId m_nextId = 1;
    // Ordered by deadline, then by the order the wakes were scheduled.
    std::map<std::pair<Seconds, WakeId>, std::function<void()>> m_wakes;
};

} // namespace cantomelle::test
