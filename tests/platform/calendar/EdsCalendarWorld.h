#pragma once

#include <QString>
#include <QStringList>

#include <libecal/libecal.h>

#include <string>

namespace cantomelle::test {

// A private calendar service's two local calendars and a mail identity, written the way
// another calendar program would, through libecal's blocking calls (test code only).
class EdsCalendarWorld {
public:
    static inline const QString firstCalendar = QStringLiteral("system-calendar");
    static inline const QString secondCalendar = QStringLiteral("cantomelle-test-second");

    EdsCalendarWorld();
    ~EdsCalendarWorld();
    EdsCalendarWorld(const EdsCalendarWorld&) = delete;
    EdsCalendarWorld& operator=(const EdsCalendarWorld&) = delete;

    // Why this machine cannot run it; empty when it can.
    const std::string& missing() const { return m_missing; }
    // Adds a mail identity of the user with its aliases.
    void addIdentity(const char* address, const char* aliases);
    // Writes iCalendar VEVENT components into the calendar; a component with a RECURRENCE-ID
    // changes that one occurrence of an event written before. Gives what failed, if anything.
    std::string write(const QString& calendarUid, const QStringList& components);

private:
    ECalClient* client(const QString& calendarUid);

    std::string m_missing;
    ESourceRegistry* m_registry = nullptr;
    ECalClient* m_first = nullptr;
    ECalClient* m_second = nullptr;
};

} // namespace cantomelle::test
