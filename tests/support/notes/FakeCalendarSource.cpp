/*
 * Calendar sources for tests that keep their state in one shared calendar, where the test sets the
 * answers and reads the counters. Access requests and reads run as coroutines that can be parked
 * in the calendar's lists until the test releases them. The calendar has a single observer slot,
 * which its sources share.
 */
#include "support/notes/FakeCalendarSource.h"

namespace cantomelle::test {

void FakeCalendar::notifyChange() const
{
    if (observer)
        observer();
}

void FakeCalendar::releaseReads()
{
    // The list is swapped out first, so a call that is resumed here and asks again is held in the
    // fresh list and does not disturb this loop.
    for (OneShot<>& held : std::exchange(heldReads, {}))
        held.complete();
}

void FakeCalendar::releasePrompts()
{
    for (OneShot<>& held : std::exchange(heldPrompts, {}))
        held.complete();
}

FakeCalendarSource::FakeCalendarSource(std::shared_ptr<FakeCalendar> calendar) : m_calendar(std::move(calendar))
{
    ++m_calendar->sourcesMade;
    ++m_calendar->sourcesAlive;
}

FakeCalendarSource::~FakeCalendarSource()
{
    stopObserving();
    --m_calendar->sourcesAlive;
}

QCoro::Task<CalendarAccess> FakeCalendarSource::access()
{
    ++m_calendar->accessReads;
    co_return m_calendar->access;
}

QCoro::Task<CalendarAccess> FakeCalendarSource::requestAccess()
{
    // The static coroutine owns a share of the calendar and never touches this source, so a held
    // call can outlive the source that started it.
    return prompt(m_calendar);
}

QCoro::Task<std::vector<CalendarEntry>> FakeCalendarSource::entries(double from, double to)
{
    return read(m_calendar, from, to);
}

QCoro::Task<CalendarAccess> FakeCalendarSource::prompt(std::shared_ptr<FakeCalendar> calendar)
{
    // Only a question never answered shows a prompt.
    if (calendar->access != CalendarAccess::undetermined)
        co_return calendar->access;
    ++calendar->prompts;
    if (calendar->holdPrompts) {
        OneShot<> held;
        calendar->heldPrompts.push_back(held);
        co_await held;
    }
    // Taken after the wait, so a test can still change the outcome while the prompt is held.
    calendar->access = calendar->afterPrompt;
    co_return calendar->access;
}

QCoro::Task<std::vector<CalendarEntry>> FakeCalendarSource::read(std::shared_ptr<FakeCalendar> calendar, double from,
                                                                 double to)
{
    ++calendar->reads;
    calendar->windows.emplace_back(from, to);
    // Read when asked, so that a held read answers what the calendar held then.
    std::vector<CalendarEntry> overlapping;
    // Without access the read is still counted and its window recorded, but the answer is empty.
    if (calendar->access == CalendarAccess::granted) {
        for (const CalendarEntry& entry : calendar->entries) {
            // Both comparisons are strict, so touching the window is not enough: for 10 to 20, an
            // entry from 5 to 10 is left out and one from 9 to 11 is kept.
            if (entry.end > from && entry.start < to)
                overlapping.push_back(entry);
        }
    }
    if (calendar->holdReads) {
        OneShot<> held;
        calendar->heldReads.push_back(held);
        co_await held;
    }
    co_return overlapping;
}

void FakeCalendarSource::startObserving(std::function<void()> changed)
{
    stopObserving();
    ++m_calendar->observeCalls;
    m_calendar->observer = std::move(changed);
    m_observing = true;
}

void FakeCalendarSource::stopObserving()
{
    // A source that is not observing returns here, so its destructor neither adds to the stop
    // count nor clears an observer that another source set.
    if (!m_observing)
        return;
    m_observing = false;
    ++m_calendar->stopCalls;
    m_calendar->observer = nullptr;
}

std::shared_ptr<CalendarSource> FakeCalendar::makeSource()
{
    return std::make_shared<FakeCalendarSource>(shared_from_this());
}

} // namespace cantomelle::test
