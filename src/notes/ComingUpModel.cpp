/*
 * Turns the desktop calendar into the state of the upcoming-meetings list, in coroutines that may
 * pause at each calendar call. A refresh draws a generation number, and after each await it checks
 * that the model still exists and that the generation and source are still current before it
 * touches a member. Enabling sets the switch, settles access and then goes through the same
 * refresh. The first successful read begins observing the source, whose callback starts another
 * refresh; an access loss or a switched-off list ends the observing.
 */
#include "notes/ComingUpModel.h"

#include "notes/ComingUpSettings.h"
#include "notes/MakeEvent.h"
#include "notes/UpcomingMeetings.h"

namespace cantomelle {

ComingUpModel::ComingUpModel(ComingUpSettings& settings, QTimeZone zone, std::function<double()> now,
                             SourceFactory makeSource, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_zone(std::move(zone)),
      m_now(std::move(now)),
      m_makeSource(std::move(makeSource))
{
}

ComingUpModel::~ComingUpModel()
{
    stopObserving();
}

QCoro::Task<void> ComingUpModel::refresh()
{
    return runRefresh(QPointer(this), CancelToken {});
}

QCoro::Task<void> ComingUpModel::enable()
{
    return runEnable(QPointer(this), CancelToken {});
}

void ComingUpModel::startRefresh()
{
    m_refreshTask = spawn([self = QPointer(this)](CancelToken token) { return runRefresh(self, token); });
}

void ComingUpModel::startEnable()
{
    m_enableTask = spawn([self = QPointer(this)](CancelToken token) { return runEnable(self, token); });
}

QCoro::Task<void> ComingUpModel::runRefresh(QPointer<ComingUpModel> self, CancelToken token)
{
    if (!self || token.isCancelled())
        co_return;
    // Drawn before the switch is read, so a refresh that finds it off also outdates one still
    // waiting for the calendar.
    const quint64 generation = ++self->m_generation;
    if (!self->m_settings.isEnabled()) {
        self->stopObserving();
        self->setState({ ComingUpState::Kind::off });
        co_return;
    }
    // The local shared pointer keeps the source alive across the awaits, even when disable()
    // resets m_source meanwhile.
    const std::shared_ptr<CalendarSource> source = self->ensureSource();
    const CalendarAccess access = co_await source->access();
    // `self` is tested first, as it turns null when the model is destroyed during the await. If
    // refresh 4 waits here while refresh 5 starts, m_generation is 5 and refresh 4 leaves without
    // touching the state.
    if (!self || !self->isCurrent(generation, source))
        co_return;
    if (access != CalendarAccess::granted) {
        self->stopObserving();
        self->setState({ access == CalendarAccess::denied ? ComingUpState::Kind::denied : ComingUpState::Kind::needsAccess });
        co_return;
    }
    const MeetingWindow window = MeetingWindow::around(self->now(), self->m_zone);
    const std::vector<CalendarEntry> entries = co_await source->entries(window.start, window.end);
    if (!self || !self->isCurrent(generation, source))
        co_return;
    self->showMeetings(entries, source);
}

QCoro::Task<void> ComingUpModel::runEnable(QPointer<ComingUpModel> self, CancelToken token)
{
    if (!self || token.isCancelled())
        co_return;
    self->m_settings.setEnabled(true);
    const std::shared_ptr<CalendarSource> source = self->ensureSource();
    const CalendarAccess access = co_await source->access();
    if (!self || token.isCancelled())
        co_return;
    // Only an undecided access prompts; a denied one goes straight on to the refresh, which shows
    // it.
    if (access == CalendarAccess::undetermined) {
        co_await source->requestAccess();
        if (!self || token.isCancelled())
            co_return;
    }
    // The outcome of the request is not used here: the refresh reads the access again and maps it
    // to a state.
    co_await runRefresh(self, token);
}

void ComingUpModel::disable()
{
    m_settings.setEnabled(false);
    // Outdates runs awaited through refresh() too, which carry a fresh token and belong to neither
    // task handle.
    ++m_generation;
    m_refreshTask.reset();
    m_enableTask.reset();
    // Has to precede the reset of m_source, through which stopObserving() reaches the source.
    stopObserving();
    setState({ ComingUpState::Kind::off });
    m_source.reset();
}

std::shared_ptr<CalendarSource> ComingUpModel::ensureSource()
{
    if (!m_source)
        m_source = m_makeSource();
    return m_source;
}

bool ComingUpModel::isCurrent(quint64 generation, const std::shared_ptr<CalendarSource>& source) const
{
    return generation == m_generation && source == m_source;
}

void ComingUpModel::showMeetings(const std::vector<CalendarEntry>& entries, const std::shared_ptr<CalendarSource>& source)
{
    std::vector<CalendarEvent> events;
    events.reserve(entries.size());
    for (const CalendarEntry& entry : entries) {
        if (std::optional<CalendarEvent> event = makeEvent(entry))
            events.push_back(std::move(*event));
    }
    setState(ComingUpState::ready(upcoming(std::move(events), now(), m_zone)));
    // Later refreshes only renew the state; the flag prevents a second observation of the same
    // source.
    if (!m_observing) {
        m_observing = true;
        source->startObserving([self = QPointer(this)] {
            if (self)
                self->startRefresh();
        });
    }
}

void ComingUpModel::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    if (m_source)
        m_source->stopObserving();
}

void ComingUpModel::setState(ComingUpState state)
{
    // A refresh that finds the same meetings emits nothing.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

} // namespace cantomelle
