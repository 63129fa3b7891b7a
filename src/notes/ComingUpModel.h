#pragma once

#include "notes/CalendarEvent.h"
#include "platform/CalendarSource.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace cantomelle {

class ComingUpSettings;

// What the upcoming-meetings list shows.
struct ComingUpState {
    enum class Kind { ready, off, needsAccess, denied };

    Kind kind = Kind::off;
    // With `ready`: the meetings to show, 0 to 5, in display order.
    std::vector<CalendarEvent> events;

    static ComingUpState ready(std::vector<CalendarEvent> events) { return { Kind::ready, std::move(events) }; }
    bool operator==(const ComingUpState&) const = default;
};

// Today's and tomorrow's next meetings from the desktop calendar. Nothing is read until the
// first refresh, and nothing is kept but the state. Every read is awaited, never waited for:
// a newer refresh or a disable drops the result of an older one. Main thread only.
class ComingUpModel final : public QObject {
    Q_OBJECT

public:
    using SourceFactory = std::function<std::shared_ptr<CalendarSource>()>;

    ComingUpModel(ComingUpSettings& settings, QTimeZone zone, std::function<double()> now, SourceFactory makeSource,
                  QObject* parent = nullptr);
    ~ComingUpModel() override;

    const ComingUpState& state() const { return m_state; }
    ComingUpSettings& settings() const { return m_settings; }
    const QTimeZone& zone() const { return m_zone; }
    double now() const { return m_now(); }
    bool isObserving() const { return m_observing; }
    bool hasSource() const { return bool(m_source); }

    // Re-reads the switch, the access and, when allowed, the calendar.
    QCoro::Task<void> refresh();
    // Turns the switch on, asks for access when it was never decided, then refreshes.
    QCoro::Task<void> enable();
    // Turns the switch off, stops all reading and drops the source.
    void disable();
    // Runs a refresh owned by the model; a newer one replaces it.
    void startRefresh();
    // Runs `enable` owned by the model, for a button that does not wait for it.
    void startEnable();

Q_SIGNALS:
    void stateChanged();

private:
    // A posted run whose model is gone, or whose handle was dropped, does nothing.
    static QCoro::Task<void> runRefresh(QPointer<ComingUpModel> self, CancelToken token);
    static QCoro::Task<void> runEnable(QPointer<ComingUpModel> self, CancelToken token);
    std::shared_ptr<CalendarSource> ensureSource();
    bool isCurrent(quint64 generation, const std::shared_ptr<CalendarSource>& source) const;
    void showMeetings(const std::vector<CalendarEntry>& entries, const std::shared_ptr<CalendarSource>& source);
    void stopObserving();
    void setState(ComingUpState state);

    ComingUpSettings& m_settings;
    QTimeZone m_zone;
    std::function<double()> m_now;
    SourceFactory m_makeSource;
    std::shared_ptr<CalendarSource> m_source;
    bool m_observing = false;
    ComingUpState m_state;
    // Drawn anew by every refresh and disable; an older refresh's result is dropped.
    quint64 m_generation = 0;
    TaskHandle<> m_refreshTask;
    TaskHandle<> m_enableTask;
};

} // namespace cantomelle
