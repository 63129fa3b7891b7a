#include "platform/linux/AtspiFocusSource.h"

#include "platform/AccessibilityThread.h"
#include "platform/AccessibilityTimeoutScale.h"
#include "platform/linux/GErrorHolder.h"

#include <QElapsedTimer>

#include <atspi/atspi.h>

#include <algorithm>
#include <cstring>

namespace cantomelle {

namespace {

constexpr const char* kEvents[] = {"object:state-changed:focused", "focus:", "window:activate", "window:deactivate"};
// Applications remembered at once; the one heard from longest ago goes first.
constexpr std::size_t kApplicationLimit = 32;
constexpr int kWalkBudget = 2000;
constexpr int kChildLimit = 100;
// How long a window that lost its activation has to give its focus back: on a busy machine a
// browser names its field focused again up to a second after its window is active again.
constexpr int kFocusReturnMilliseconds = 1500;
// How long an element that stopped being focused, with nothing said focused instead, has to be
// focused again: its window's loss of activation may not have been told yet.
constexpr int kSilentLossMilliseconds = 500;
// The longest single wait for the next event, so that the job's caller hears from it.
constexpr int kReturnPollMilliseconds = 50;

QByteArray busNameOf(AtspiAccessible* accessible)
{
    const AtspiObject* object = accessible ? ATSPI_OBJECT(accessible) : nullptr;
    return object && object->app && object->app->bus_name ? QByteArray(object->app->bus_name) : QByteArray();
}

bool sameObject(AtspiAccessible* a, AtspiAccessible* b)
{
    return a && b
        && (a == b || (busNameOf(a) == busNameOf(b) && std::strcmp(ATSPI_OBJECT(a)->path, ATSPI_OBJECT(b)->path) == 0));
}

// The states of an element as libatspi reads them. The read gives no error: a failed one
// comes back as "defunct", after about the timeout when unanswered (it may end a little
// before its mark) and at once when refused (the element is gone).
struct States {
    GObjectPtr<AtspiStateSet> set;
    bool unanswered = false;

    bool has(AtspiStateType state) const { return set && atspi_state_set_contains(set.get(), state); }
};

States readStates(AtspiAccessible* element, int timeoutMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    States states{GObjectPtr<AtspiStateSet>(atspi_accessible_get_state_set(element))};
    const bool failed = !states.set || states.has(ATSPI_STATE_DEFUNCT);
    states.unanswered = failed && elapsed.elapsed() >= timeoutMilliseconds / 2;
    if (!states.unanswered)
        AccessibilityThread::callAnswered();
    return states;
}

bool startsWith(const char* type, const char* prefix)
{
    return type && std::strncmp(type, prefix, std::strlen(prefix)) == 0;
}

} // namespace

AtspiFocusSource::~AtspiFocusSource()
{
    if (!m_listener)
        return;
    for (const char* type : kEvents)
        atspi_event_listener_deregister(m_listener, type, nullptr);
    g_object_unref(m_listener);
}

void AtspiFocusSource::listen()
{
    if (m_listener)
        return;
    m_listener = atspi_event_listener_new(&AtspiFocusSource::onEvent, this, nullptr);
    for (const char* type : kEvents)
        atspi_event_listener_register(m_listener, type, nullptr);
}

void AtspiFocusSource::onEvent(AtspiEvent* event, void* self)
{
    if (event)
        static_cast<AtspiFocusSource*>(self)->take(*event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiFocusSource::take(const AtspiEvent& event)
{
    // Nothing here asks the application anything: the listener may run inside another call.
    const QByteArray busName = busNameOf(event.source);
    if (busName.isEmpty())
        return;
    if (startsWith(event.type, "object:state-changed:focused") || startsWith(event.type, "focus:")) {
        const bool gained = event.detail1 != 0 || startsWith(event.type, "focus:");
        if (gained) {
            Known* entry = known(busName, true);
            entry->focused = refObject(event.source);
            if (sameObject(entry->returning.get(), event.source))
                entry->returning.reset();
        } else {
            forget(busName, event.source);
        }
    } else if (startsWith(event.type, "window:activate")) {
        known(busName, true)->activeWindow = refObject(event.source);
    } else if (startsWith(event.type, "window:deactivate")) {
        Known* entry = known(busName, false);
        if (!entry)
            return;
        if (sameObject(entry->activeWindow.get(), event.source))
            entry->activeWindow.reset();
        // Left again before the focus came back: it is still that element's to come back to.
        if (!entry->returning || entry->returnBy.hasExpired())
            entry->returning = refObject(entry->focused.get());
        if (entry->returning)
            entry->returnBy = QDeadlineTimer(scaledAccessibilityMilliseconds(kFocusReturnMilliseconds));
    }
}

AtspiFocusSource::Known* AtspiFocusSource::known(const QByteArray& busName, bool make)
{
    auto it = std::find_if(m_known.begin(), m_known.end(), [&](const Known& k) { return k.busName == busName; });
    if (it == m_known.end()) {
        if (!make)
            return nullptr;
        if (m_known.size() >= kApplicationLimit)
            m_known.pop_back();
        m_known.insert(m_known.begin(), Known{busName, nullptr, nullptr});
        return &m_known.front();
    }
    if (make && it != m_known.begin())
        std::rotate(m_known.begin(), it, it + 1);
    return make ? &m_known.front() : &*it;
}

void AtspiFocusSource::forget(const QByteArray& busName, AtspiAccessible* element)
{
    Known* entry = known(busName, false);
    if (entry && sameObject(entry->focused.get(), element))
        entry->focused.reset();
}

AtspiFocusSource::Check AtspiFocusSource::check(AtspiAccessible* element, int timeoutMilliseconds)
{
    atspi_set_timeout(timeoutMilliseconds, timeoutMilliseconds);
    // Cached states follow only the events that came: the check asks the application itself.
    atspi_accessible_clear_cache(element);
    const States states = readStates(element, timeoutMilliseconds);
    if (states.unanswered)
        return Check::unanswered;
    if (!states.set || states.has(ATSPI_STATE_DEFUNCT))
        return Check::gone;
    return states.has(ATSPI_STATE_FOCUSED) ? Check::focused : Check::notFocused;
}

void AtspiFocusSource::takeWaitingEvents()
{
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!bus)
        return;
    dbus_connection_read_write(bus, 0);
    while (dbus_connection_dispatch(bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

bool AtspiFocusSource::awaitsReturn(const QByteArray& busName)
{
    Known* entry = known(busName, false);
    if (entry && entry->returning && entry->returnBy.hasExpired())
        entry->returning.reset();
    return entry && entry->returning;
}

GObjectPtr<AtspiAccessible> AtspiFocusSource::awaitReturn(const QByteArray& busName, int timeoutMilliseconds)
{
    DBusConnection* bus = atspi_get_a11y_bus();
    // The entry is looked up again after every call: the listener may change the list there.
    while (bus && awaitsReturn(busName) && !AccessibilityThread::currentJobAbandoned()) {
        // The element may be focused again before it says so, or without a word (neither its
        // focus nor its window's activation told), while the panel named on the way still says
        // it is: the element is the one given the focus back.
        GObjectPtr<AtspiAccessible> returning = refObject(known(busName, false)->returning.get());
        switch (check(returning.get(), timeoutMilliseconds)) {
        case Check::focused:
            return returning;
        case Check::unanswered:
            return nullptr;
        case Check::gone:
            if (Known* entry = known(busName, false); entry && sameObject(entry->returning.get(), returning.get()))
                entry->returning.reset();
            return nullptr;
        case Check::notFocused:
            break;
        }
        Known* entry = known(busName, false);
        if (!entry || !entry->returning)
            return nullptr;
        // The application is giving its focus back, within this wait's own bound.
        AccessibilityThread::callAnswered();
        const int left = int(std::min<qint64>(entry->returnBy.remainingTime(), kReturnPollMilliseconds));
        dbus_connection_read_write_dispatch(bus, std::max(left, 1));
        takeWaitingEvents();
    }
    return nullptr;
}

AtspiFocusRead AtspiFocusSource::focusedIn(AtspiAccessible* application, int timeoutMilliseconds)
{
    const QByteArray busName = busNameOf(application);
    GObjectPtr<AtspiAccessible> activeWindow;
    for (int pass = 0; pass < 2; ++pass) {
        takeWaitingEvents();
        if (GObjectPtr<AtspiAccessible> back = awaitReturn(busName, timeoutMilliseconds))
            return {std::move(back), AccessibilityError::success};
        // Copies, not the entry: the listener may change the list during any call below.
        const Known* entry = known(busName, false);
        GObjectPtr<AtspiAccessible> candidate = refObject(entry ? entry->focused.get() : nullptr);
        activeWindow = refObject(entry ? entry->activeWindow.get() : nullptr);
        if (!candidate)
            break;
        const Check state = check(candidate.get(), timeoutMilliseconds);
        switch (state) {
        case Check::focused:
            return {std::move(candidate), AccessibilityError::success};
        case Check::unanswered:
            return {nullptr, AccessibilityError::cannotComplete};
        case Check::notFocused:
        case Check::gone:
            forget(busName, candidate.get());
            break;
        }
        // Its window may be losing its activation just now, the event saying so on its way.
        takeWaitingEvents();
        Known* after = known(busName, false);
        if (pass == 0 && state == Check::notFocused && after && !after->focused && !awaitsReturn(busName)) {
            after->returning = std::move(candidate);
            after->returnBy = QDeadlineTimer(scaledAccessibilityMilliseconds(kSilentLossMilliseconds));
        }
        if (!awaitsReturn(busName))
            break;
    }
    AtspiFocusRead found = walk(application, std::move(activeWindow), timeoutMilliseconds);
    if (found.element && !busName.isEmpty())
        known(busName, true)->focused = refObject(found.element.get());
    return found;
}

AtspiFocusRead AtspiFocusSource::walk(AtspiAccessible* application, GObjectPtr<AtspiAccessible> activeWindow,
                                      int timeoutMilliseconds)
{
    // Through the cache libatspi keeps from the application's own updates; only what it
    // lacks costs a call, each bounded by the timeout. The active window is looked at first.
    atspi_set_timeout(timeoutMilliseconds, timeoutMilliseconds);
    bool unanswered = false;
    std::vector<GObjectPtr<AtspiAccessible>> stack;
    const auto pushChildren = [&](AtspiAccessible* parent, AtspiAccessible* skipped) {
        GErrorHolder error;
        const gint count = atspi_accessible_get_child_count(parent, error.out());
        if (error.error) {
            unanswered = error.code() == AccessibilityError::cannotComplete;
            return;
        }
        AccessibilityThread::callAnswered();
        for (gint i = std::min(count, gint(kChildLimit)) - 1; i >= 0 && !unanswered; --i) {
            GErrorHolder childError;
            GObjectPtr<AtspiAccessible> child(atspi_accessible_get_child_at_index(parent, i, childError.out()));
            unanswered = childError.code() == AccessibilityError::cannotComplete;
            if (child && !sameObject(child.get(), skipped))
                stack.push_back(std::move(child));
        }
    };
    pushChildren(application, activeWindow.get());
    if (activeWindow)
        stack.push_back(std::move(activeWindow));
    for (int visited = 0; !stack.empty() && visited < kWalkBudget && !unanswered; ++visited) {
        if (AccessibilityThread::currentJobAbandoned())
            return {nullptr, AccessibilityError::cannotComplete};
        GObjectPtr<AtspiAccessible> node = std::move(stack.back());
        stack.pop_back();
        const States states = readStates(node.get(), timeoutMilliseconds);
        unanswered = states.unanswered;
        if (unanswered || states.has(ATSPI_STATE_DEFUNCT))
            continue;
        if (states.has(ATSPI_STATE_FOCUSED)) {
            const Check confirmed = check(node.get(), timeoutMilliseconds);
            if (confirmed == Check::focused)
                return {std::move(node), AccessibilityError::success};
            unanswered = confirmed == Check::unanswered;
            continue;
        }
        // GTK 4 marks the widgets it shows visible, but not always showing.
        if (states.has(ATSPI_STATE_VISIBLE))
            pushChildren(node.get(), nullptr);
    }
    return {nullptr, unanswered ? AccessibilityError::cannotComplete : AccessibilityError::noValue};
}

} // namespace cantomelle
