#pragma once

#include "platform/linux/GObjectPtr.h"
#include "runtime/Clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <libecal/libecal.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace cantomelle {

// Hears every change of the calendars: one view per calendar (all events, no first flood of
// what is already there) and the registry's calendar list. A burst of notices gives one call
// of `changed`, a quarter second after the first. Everything is dropped with the watch.
class EdsCalendarWatch final : public std::enable_shared_from_this<EdsCalendarWatch> {
public:
    static constexpr Seconds burst { 0.25 };

    EdsCalendarWatch(std::shared_ptr<ESourceRegistry> registry, std::function<void()> changed);
    ~EdsCalendarWatch();
    EdsCalendarWatch(const EdsCalendarWatch&) = delete;
    EdsCalendarWatch& operator=(const EdsCalendarWatch&) = delete;

    // Starts the registry's notices; call once the watch is shared.
    void start();
    // Watches the calendar's events from now on; a calendar already watched is left as it is.
    void watch(const QString& sourceUid, std::shared_ptr<ECalClient> client);
    // The calendars whose view has started and been answered by the service.
    std::size_t startedViews() const;

private:
    static QCoro::Task<void> makeView(std::weak_ptr<EdsCalendarWatch> watch, QString sourceUid,
                                      std::shared_ptr<ECalClient> client, GCancellable* cancellable);
    static void noticed(gpointer, gpointer, gpointer self);
    static void viewChanged(ECalClientView*, gpointer, gpointer self);
    static void viewCompleted(ECalClientView* view, const GError*, gpointer self);
    void notice();
    void addView(const QString& sourceUid, std::shared_ptr<ECalClientView> view);

    std::shared_ptr<ESourceRegistry> m_registry;
    std::function<void()> m_changed;
    GObjectPtr<GCancellable> m_cancellable;
    // A calendar whose view is still being made maps to no view.
    std::map<QString, std::shared_ptr<ECalClientView>> m_views;
    std::set<ECalClientView*> m_completed;
    std::optional<Clock::WakeId> m_burst;
};

} // namespace cantomelle
