#pragma once

#include "platform/CalendarEntry.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace cantomelle {

// Whether the calendars can be read.
enum class CalendarAccess { undetermined, denied, granted };

// The desktop's calendars, read on demand. Main thread only; every call answers within a few
// seconds, even when the calendar service hangs (a silent calendar is left out), and never
// throws. Results of calls still running when the source is destroyed are dropped.
class CalendarSource {
public:
    virtual ~CalendarSource() = default;

    virtual QCoro::Task<CalendarAccess> access() = 0;
    // Asks for access (where the platform asks the user, this shows its prompt) and gives the
    // access that holds afterwards.
    virtual QCoro::Task<CalendarAccess> requestAccess() = 0;
    // The occurrences overlapping [from, to) across every enabled calendar, unordered; empty
    // unless access is granted. Seconds since 2001.
    virtual QCoro::Task<std::vector<CalendarEntry>> entries(double from, double to) = 0;
    // `changed` runs on the main thread, once per burst of changes; replaces any registration.
    virtual void startObserving(std::function<void()> changed) = 0;
    virtual void stopObserving() = 0;
};

} // namespace cantomelle
