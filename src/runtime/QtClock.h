#pragma once

#include "runtime/Clock.h"

#include <QObject>

#include <map>
#include <memory>

class QTimer;

namespace cantomelle {

// CLOCK_BOOTTIME for `now()`, the system wall clock for `date()`, Qt timers for wakes.
class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;

    Seconds now() const override;
    double date() const override;
    WakeId scheduleWake(Seconds deadline, std::function<void()> wake) override;
    void cancelWake(WakeId id) override;

private:
    std::unique_ptr<QObject> m_context;
    std::map<WakeId, QTimer*> m_timers;
    WakeId m_nextId = 1;
};

} // namespace cantomelle
