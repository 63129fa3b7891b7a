/*
 * Composes the texts of a meeting's row: when it starts, who comes and how, and the help of its
 * button. Whether it has begun is decided on the raw seconds, but its day word on calendar days in
 * the given zone.
 */
#include "notes/ComingUpRowText.h"

#include "runtime/ReferenceDate.h"

#include <QStringList>

namespace cantomelle {

namespace {

// The locale's short time without seconds, which some locales' short form carries.
QString hoursAndMinutes(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The longer patterns go first: taking ":s" out of "HH:mm:ss" would leave "HH:mms", while
    // ":ss" leaves "HH:mm".
    for (const char* seconds : { ":ss", ".ss", ":s", ".s" })
        format.remove(QLatin1String(seconds));
    return locale.toString(time, format);
}

} // namespace

QString meetingWhenText(const CalendarEvent& event, double now, const QTimeZone& zone, const QLocale& locale)
{
    const std::optional<QDateTime> start = ReferenceDate::toDateTime(event.start);
    const std::optional<QDateTime> current = ReferenceDate::toDateTime(now);
    // A time that has no date gives an empty label, even for a meeting that would read "Now".
    if (!start || !current)
        return {};
    const QDateTime localStart = start->toTimeZone(zone);
    const bool today = localStart.date() == current->toTimeZone(zone).date();
    if (event.start <= now)
        return QStringLiteral("Now");
    // Any day but today reads "Tomorrow", so the caller must pass meetings of these two days only.
    const QString day = today ? QStringLiteral("Today") : QStringLiteral("Tomorrow");
    return day + QLatin1Char(' ') + hoursAndMinutes(localStart.time(), locale);
}

QString meetingDetailText(const CalendarEvent& event)
{
    QStringList parts;
    if (event.guestCount == 1)
        parts << QStringLiteral("1 guest");
    else if (event.guestCount >= 2)
        parts << QString::number(event.guestCount) + QStringLiteral(" guests");
    if (event.hasVideoLink)
        parts << QStringLiteral("Video call");
    // Empty when there is neither a guest nor a link.
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString meetingStartHelp(const CalendarEvent& event)
{
    return QStringLiteral("Start recording a note for ") + event.displayTitle()
        + QStringLiteral(". The title and guest names are filled in.");
}

} // namespace cantomelle
