/*
 * Drives a tick callback with a chain of single wakes on the clock, each booking the next. Session
 * changes and the display's show and hide events start or stop the chain, and m_wake is non-zero
 * while a wake is booked.
 */
#include "notecapture/views/NoteLiveTimeline.h"

#include "notecapture/NoteSession.h"

#include <QEvent>
#include <QWidget>

namespace cantomelle {

NoteLiveTimeline::NoteLiveTimeline(QWidget& display, NoteSession& session, std::function<bool()> reduceMotion,
                                   std::function<void()> tick)
    : QObject(&display), m_display(display), m_session(&session), m_reduceMotion(std::move(reduceMotion)),
      m_tick(std::move(tick))
{
    display.installEventFilter(this);
    connect(&session, &NoteSession::changed, this, &NoteLiveTimeline::update);
}

NoteLiveTimeline::~NoteLiveTimeline()
{
    setRunning(false);
}

bool NoteLiveTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_display && event->type() == QEvent::Show) {
        m_tick();
        update();
    } else if (watched == &m_display && event->type() == QEvent::Hide) {
        setRunning(false);
    }
    return QObject::eventFilter(watched, event);
}

void NoteLiveTimeline::update()
{
    setRunning(m_display.isVisible() && m_session && m_session->isBusy());
}

void NoteLiveTimeline::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running) {
        schedule();
    } else if (m_wake) {
        clock().cancelWake(m_wake);
        m_wake = 0;
    }
}

void NoteLiveTimeline::schedule()
{
    // The interval is chosen anew for each wake, so a changed motion setting takes effect from the
    // next booking.
    const Seconds step = m_reduceMotion && m_reduceMotion() ? reducedInterval : interval;
    m_wake = clock().scheduleWake(clock().now() + step, [self = QPointer(this)] {
        if (!self || !self->m_running)
            return;
        // Cleared before the tick, which may stop, restart or destroy this object. A restart
        // inside it has already booked a wake, so the check below keeps a second chain from
        // starting.
        self->m_wake = 0;
        self->m_tick();
        if (self && self->m_running && !self->m_wake)
            self->schedule();
    });
}

} // namespace cantomelle
