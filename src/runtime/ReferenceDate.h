#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace cantomelle {

// Stored dates are seconds since 2001-01-01 00:00 UTC; these turn them into local times and
// text. A value that is not finite or lies outside the years 1 to 9999 (a damaged or hostile
// backup may hold 1e300) is no date at all.
namespace ReferenceDate {

inline constexpr double secondsFrom1970 = 978'307'200.0;

std::optional<QDateTime> toDateTime(double seconds);
double fromDateTime(const QDateTime& dateTime);

// The local time of `seconds` written by the ICU skeleton `skeleton` ("MMMd", "jmm", …) in
// the order and words of `locale`; empty for no date. Any thread.
QString format(double seconds, const QString& skeleton, const QLocale& locale = QLocale());

// The same order and words as a QDateTimeEdit display format, for a date-only skeleton
// ("yMMMd"), so that a date picker reads like the dates written beside it.
QString dateEditFormat(const QString& skeleton, const QLocale& locale = QLocale());

} // namespace ReferenceDate

} // namespace cantomelle
