/*
 * Implements the clock with system time reads and one single-shot QTimer for each pending wake.
 * The timers are children of m_context and listed in m_timers by id, so destroying the clock also
 * ends the pending wakes.
 */
#include "runtime/QtClock.h"

#include <QDateTime>
#include <QTimer>

#include <cmath>
#include <ctime>

namespace cantomelle {

namespace {
// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;
} // namespace

QtClock::QtClock() : m_context(std::make_unique<QObject>()) {}

QtClock::~QtClock() = default;

Seconds QtClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return Seconds(double(ts.tv_sec) + double(ts.tv_nsec) / 1e9);
}

double QtClock::date() const
{
    // 978307201500 ms since the Unix epoch gives 1.5.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

Clock::WakeId QtClock::scheduleWake(Seconds deadline, std::function<void()> wake)
{
    const WakeId id = m_nextId++;
    auto* timer = new QTimer(m_context.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, m_context.get(), [this, id, timer, wake = std::move(wake)] {
        // Forgotten before `wake` runs, so cancelling this id from inside it does nothing. The
        // timer is still emitting, hence deleteLater.
        m_timers.erase(id);
        timer->deleteLater();
        wake();
    });
    m_timers.emplace(id, timer);
    // A past deadline gives 0 and fires from the event loop, not inside this call. Below, 1.2 ms
    // is rounded up to 2 so that the timer is not set short.
    const double remaining = std::max(0.0, (deadline - now()).count());
    timer->start(int(std::min(std::ceil(remaining * 1000.0), double(std::numeric_limits<int>::max()))));
    return id;
}

void QtClock::cancelWake(WakeId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

} // namespace cantomelle
