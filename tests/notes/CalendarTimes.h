#pragma once

#include "runtime/ReferenceDate.h"

#include <QDateTime>
#include <QTimeZone>

namespace cantomelle::test {

// The tests' calendar: a zone with daylight saving time.
inline QTimeZone testZone()
{
    return QTimeZone("America/New_York");
}

// Seconds since 2001 of a local time in the tests' zone.
inline double localTime(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return ReferenceDate::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), testZone()));
}

} // namespace cantomelle::test
