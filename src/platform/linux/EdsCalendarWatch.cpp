/*
 * Turns signals from the calendar registry and from one live view per calendar into a single
 * delayed callback. Asking for a view is asynchronous: watch reserves the calendar's place,
 * makeView waits for the service, and addView connects the handlers and starts the view. Signal
 * handlers and the timer carry a raw pointer to the watch, so the destructor detaches them all,
 * while the pending view request holds it weakly.
 */
#include "platform/linux/EdsCalendarWatch.h"

#include "platform/linux/EdsCalls.h"
#include "platform/linux/EdsFunctions.h"

#include <algorithm>

namespace cantomelle {

namespace {

constexpr const char* registrySignals[] { "source-added", "source-removed", "source-changed", "source-enabled",
    "source-disabled" };
constexpr const char* viewSignals[] { "objects-added", "objects-modified", "objects-removed" };

} // namespace

EdsCalendarWatch::EdsCalendarWatch(std::shared_ptr<ESourceRegistry> registry, std::function<void()> changed)
    : m_registry(std::move(registry)), m_changed(std::move(changed)), m_cancellable(g_cancellable_new())
{
}

EdsCalendarWatch::~EdsCalendarWatch()
{
    // Ends view requests still in flight. The wake is cancelled next because its callback captures
    // this object.
    g_cancellable_cancel(m_cancellable.get());
    if (m_burst)
        clock().cancelWake(*m_burst);
    // Others may hold the registry longer than the watch lives, and its handlers would then be
    // called with a dangling pointer.
    g_signal_handlers_disconnect_by_data(m_registry.get(), this);
    for (auto& [uid, view] : m_views) {
        // A null view is one that was never delivered, so there is nothing to disconnect or stop.
        if (!view)
            continue;
        g_signal_handlers_disconnect_by_data(view.get(), this);
        GError* error = nullptr;
        eds().e_cal_client_view_stop(view.get(), &error);
        g_clear_error(&error);
    }
}

void EdsCalendarWatch::start()
{
    for (const char* name : registrySignals)
        g_signal_connect(m_registry.get(), name, G_CALLBACK(&EdsCalendarWatch::noticed), this);
}

void EdsCalendarWatch::watch(const QString& sourceUid, std::shared_ptr<ECalClient> client)
{
    if (m_views.contains(sourceUid))
        return;
    // The empty entry reserves the id, so a second call before the service answers does not ask
    // for a second view.
    m_views.emplace(sourceUid, nullptr);
    makeView(weak_from_this(), sourceUid, std::move(client), m_cancellable.get());
}

QCoro::Task<void> EdsCalendarWatch::makeView(std::weak_ptr<EdsCalendarWatch> watch, QString sourceUid,
                                             std::shared_ptr<ECalClient> client, GCancellable* cancellable)
{
    // The cancellable may outlive the watch until the service answers.
    GObjectPtr<GCancellable> cancel = refObject(cancellable);
    QCoro::Task<std::shared_ptr<ECalClientView>> making = calendarView(std::move(client), cancel.get());
    std::shared_ptr<ECalClientView> view = co_await making;
    // If the watch is gone or the request failed, the view is not added. In the latter case the
    // entry stays null and startedViews leaves it out.
    if (std::shared_ptr<EdsCalendarWatch> owner = watch.lock(); owner && view)
        owner->addView(sourceUid, std::move(view));
}

std::size_t EdsCalendarWatch::startedViews() const
{
    return std::count_if(m_views.begin(), m_views.end(),
        [this](const auto& entry) { return entry.second && m_completed.contains(entry.second.get()); });
}

void EdsCalendarWatch::addView(const QString& sourceUid, std::shared_ptr<ECalClientView> view)
{
    GError* error = nullptr;
    eds().e_cal_client_view_set_flags(view.get(), E_CAL_CLIENT_VIEW_FLAGS_NONE, &error);
    g_clear_error(&error);
    // Handlers are connected before the view starts, so that neither an early change nor
    // "complete" is missed.
    for (const char* name : viewSignals)
        g_signal_connect(view.get(), name, G_CALLBACK(&EdsCalendarWatch::viewChanged), this);
    g_signal_connect(view.get(), "complete", G_CALLBACK(&EdsCalendarWatch::viewCompleted), this);
    eds().e_cal_client_view_start(view.get(), &error);
    g_clear_error(&error);
    m_views[sourceUid] = std::move(view);
}

void EdsCalendarWatch::noticed(gpointer, gpointer, gpointer self)
{
    static_cast<EdsCalendarWatch*>(self)->notice();
}

void EdsCalendarWatch::viewChanged(ECalClientView*, gpointer, gpointer self)
{
    static_cast<EdsCalendarWatch*>(self)->notice();
}

void EdsCalendarWatch::viewCompleted(ECalClientView* view, const GError*, gpointer self)
{
    static_cast<EdsCalendarWatch*>(self)->m_completed.insert(view);
}

void EdsCalendarWatch::notice()
{
    // A wake already set covers this notice: notices at 0, 0.1 and 0.2 seconds give one call at
    // 0.25, and one at 0.3 sets a new wake.
    if (m_burst)
        return;
    m_burst = clock().scheduleWake(clock().now() + burst, [this] {
        // Cleared before the callback, so a notice raised during it can schedule the next call.
        m_burst.reset();
        m_changed();
    });
}

} // namespace cantomelle
