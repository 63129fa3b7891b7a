#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace cantomelle::bench {

// A 5 ms timer on the main loop: the longest time between two of its ticks is the longest
// the loop was kept from turning.
class StallMonitor {
public:
    StallMonitor()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longestMs = 0;
        m_since.start();
        m_timer.start();
    }

    double stop()
    {
        tick();
        m_timer.stop();
        return m_longestMs;
    }

private:
    void tick()
    {
        m_longestMs = std::max(m_longestMs, double(m_since.nsecsElapsed()) / 1e6);
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longestMs = 0;
};

} // namespace cantomelle::bench
