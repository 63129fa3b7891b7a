#pragma once

#include "platform/CalendarSource.h"
#include "runtime/OneShot.h"

#include <functional>
#include <memory>
#include <vector>

namespace cantomelle::test {

// The scripted calendar that every FakeCalendarSource made from it reads.
struct FakeCalendar : std::enable_shared_from_this<FakeCalendar> {
    CalendarAccess access = CalendarAccess::undetermined;
    // What the access prompt leaves behind.
    CalendarAccess afterPrompt = CalendarAccess::granted;
    std::vector<CalendarEntry> entries;
    // Held calls wait until released.
    bool holdReads = false;
    bool holdPrompts = false;

    int prompts = 0;
    int accessReads = 0;
    int reads = 0;
    int sourcesMade = 0;
    int sourcesAlive = 0;
    int observeCalls = 0;
    int stopCalls = 0;
    std::vector<std::pair<double, double>> windows;
    std::function<void()> observer;

    std::vector<OneShot<>> heldReads;
    std::vector<OneShot<>> heldPrompts;

    // A change notice, as the calendar service sends after a write.
    void notifyChange() const;
    void releaseReads();
    void releasePrompts();
    // A new source over this calendar (make the calendar with std::make_shared).
    std::shared_ptr<CalendarSource> makeSource();
};

class FakeCalendarSource final : public CalendarSource {
public:
    explicit FakeCalendarSource(std::shared_ptr<FakeCalendar> calendar);
    ~FakeCalendarSource() override;

    QCoro::Task<CalendarAccess> access() override;
    QCoro::Task<CalendarAccess> requestAccess() override;
    QCoro::Task<std::vector<CalendarEntry>> entries(double from, double to) override;
    void startObserving(std::function<void()> changed) override;
    void stopObserving() override;

private:
    static QCoro::Task<CalendarAccess> prompt(std::shared_ptr<FakeCalendar> calendar);
    static QCoro::Task<std::vector<CalendarEntry>> read(std::shared_ptr<FakeCalendar> calendar, double from, double to);

    std::shared_ptr<FakeCalendar> m_calendar;
    bool m_observing = false;
};

} // namespace cantomelle::test
