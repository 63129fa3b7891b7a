#pragma once

#include "runtime/Clock.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace cantomelle {

class NoteSession;

// The periodic timeline of a live level display: `tick` every 0.05 seconds, or every 0.2
// seconds with reduced motion, on the clock, only while `display` is shown and the note is
// busy; also once each time the display is shown. Main thread only.
class NoteLiveTimeline final : public QObject {
    Q_OBJECT

public:
    static constexpr Seconds interval { 0.05 };
    static constexpr Seconds reducedInterval { 0.2 };

    NoteLiveTimeline(QWidget& display, NoteSession& session, std::function<bool()> reduceMotion,
                     std::function<void()> tick);
    ~NoteLiveTimeline() override;

    bool isRunning() const { return m_running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void setRunning(bool running);
    void schedule();

    QWidget& m_display;
    QPointer<NoteSession> m_session;
    std::function<bool()> m_reduceMotion;
    std::function<void()> m_tick;
    bool m_running = false;
    Clock::WakeId m_wake = 0;
};

} // namespace cantomelle
