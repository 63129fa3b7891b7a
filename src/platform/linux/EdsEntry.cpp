/*
 * Turns iCalendar components into CalendarEntry values. edsEntry gathers text, times, status and
 * participants through the small helpers before it, and marks the user's own participants by
 * asking EdsUserAddresses. The calendar library is called through eds(), so loadEdsFunctions()
 * must have succeeded before anything here that reads a component or a time. Objects returned by
 * the getters are owned through adoptObject and released at the end of their scope, while strings
 * are copied into QString.
 */
#include "platform/linux/EdsEntry.h"

#include "platform/linux/EdsFunctions.h"
#include "platform/linux/GObjectPtr.h"
#include "runtime/ReferenceDate.h"

namespace cantomelle {

namespace {

// Keeps a missing property (null, no value) apart from an empty one, which gives an empty string.
std::optional<QString> textOf(const char* text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Addresses pass through here both when stored and when looked up, so the two forms compare equal.
// The prefix is cut in any letter case: "MAILTO:X" and " x" both give "x".
QString addressOf(const char* participantUrl)
{
    QString address = QString::fromUtf8(participantUrl).trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    return address.toLower();
}

std::optional<QString> urlOf(ICalComponent* component)
{
    GObjectPtr<ICalProperty> url = adoptObject(eds().i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY));
    return url ? textOf(eds().i_cal_property_get_url(url.get())) : std::nullopt;
}

CalendarParticipant participantOf(ICalProperty* property, const char* url, const EdsUserAddresses& user)
{
    CalendarParticipant participant;
    participant.url = QString::fromUtf8(url ? url : "");
    participant.isCurrentUser = url && user.contains(url);
    if (GObjectPtr<ICalParameter> cn
        = adoptObject(eds().i_cal_property_get_first_parameter(property, I_CAL_CN_PARAMETER)))
        participant.name = textOf(eds().i_cal_parameter_get_cn(cn.get()));
    if (GObjectPtr<ICalParameter> cutype
        = adoptObject(eds().i_cal_property_get_first_parameter(property, I_CAL_CUTYPE_PARAMETER))) {
        // Any other type, such as a person or a group, keeps the kind a new CalendarParticipant
        // starts with.
        switch (eds().i_cal_parameter_get_cutype(cutype.get())) {
        case I_CAL_CUTYPE_ROOM:
            participant.kind = CalendarParticipant::Kind::room;
            break;
        case I_CAL_CUTYPE_RESOURCE:
            participant.kind = CalendarParticipant::Kind::resource;
            break;
        default:
            break;
        }
    }
    // Tentative and unanswered participants count as not declined; without a PARTSTAT the field
    // keeps its initial value.
    if (GObjectPtr<ICalParameter> partstat
        = adoptObject(eds().i_cal_property_get_first_parameter(property, I_CAL_PARTSTAT_PARAMETER)))
        participant.declined = eds().i_cal_parameter_get_partstat(partstat.get()) == I_CAL_PARTSTAT_DECLINED;
    return participant;
}

std::vector<CalendarParticipant> attendeesOf(ICalComponent* component, const EdsUserAddresses& user)
{
    std::vector<CalendarParticipant> attendees;
    GObjectPtr<ICalProperty> property
        = adoptObject(eds().i_cal_component_get_first_property(component, I_CAL_ATTENDEE_PROPERTY));
    // The component itself holds the position of this walk, so nothing in the loop may start
    // another property search on it. participantOf reads only the property's parameters and leaves
    // the position alone.
    while (property) {
        attendees.push_back(participantOf(property.get(), eds().i_cal_property_get_attendee(property.get()), user));
        property = adoptObject(eds().i_cal_component_get_next_property(component, I_CAL_ATTENDEE_PROPERTY));
    }
    return attendees;
}

std::optional<CalendarParticipant> organizerOf(ICalComponent* component, const EdsUserAddresses& user)
{
    GObjectPtr<ICalProperty> property
        = adoptObject(eds().i_cal_component_get_first_property(component, I_CAL_ORGANIZER_PROPERTY));
    if (!property)
        return std::nullopt;
    return participantOf(property.get(), eds().i_cal_property_get_organizer(property.get()), user);
}

} // namespace

// Null and empty input is ignored, so an unset address can be passed as it is.
void EdsUserAddresses::add(const char* address)
{
    if (address && *address)
        addresses.insert(addressOf(address));
}

bool EdsUserAddresses::contains(const char* participantUrl) const
{
    return addresses.contains(addressOf(participantUrl));
}

double edsSeconds(const ICalTime* time, ICalTimezone* defaultZone)
{
    // A date carries no usable zone and starts at midnight in defaultZone; a time with no zone
    // attached is floating and is read there too.
    ICalTimezone* zone = eds().i_cal_time_is_date(time) ? nullptr : eds().i_cal_time_get_timezone(time);
    const time_t seconds = eds().i_cal_time_as_timet_with_zone(time, zone ? zone : defaultZone);
    return double(seconds) - ReferenceDate::secondsFrom1970;
}

// Works from the property rather than the component's time getters, because the TZID parameter is
// attached to the property.
std::optional<double> edsPropertySeconds(ICalComponent* component, ICalPropertyKind kind, ICalTimezone* defaultZone)
{
    GObjectPtr<ICalProperty> property = adoptObject(eds().i_cal_component_get_first_property(component, kind));
    if (!property)
        return std::nullopt;
    GObjectPtr<ICalTime> time;
    // Each kind has its own typed getter; a kind other than these three gives nothing.
    switch (kind) {
    case I_CAL_DTSTART_PROPERTY:
        time = adoptObject(eds().i_cal_property_get_dtstart(property.get()));
        break;
    case I_CAL_DTEND_PROPERTY:
        time = adoptObject(eds().i_cal_property_get_dtend(property.get()));
        break;
    case I_CAL_RECURRENCEID_PROPERTY:
        time = adoptObject(eds().i_cal_property_get_recurrenceid(property.get()));
        break;
    default:
        return std::nullopt;
    }
    if (!time)
        return std::nullopt;
    // UTC comes first, then the built-in zone that TZID names, then defaultZone, which also serves
    // when TZID names no built-in zone. For example, 09:00 in January with TZID Europe/Berlin is
    // 08:00 UTC.
    ICalTimezone* zone = defaultZone;
    if (eds().i_cal_time_is_utc(time.get())) {
        zone = eds().i_cal_timezone_get_utc_timezone();
    } else if (gchar* tzid = eds().i_cal_property_get_parameter_as_string(property.get(), "TZID")) {
        if (ICalTimezone* named = eds().i_cal_timezone_get_builtin_timezone(tzid))
            zone = named;
        // The parameter text belongs to the caller, while the built-in zone belongs to the library
        // and is not released here.
        g_free(tzid);
    }
    // A date ignores any TZID, in agreement with edsSeconds.
    ICalTimezone* readIn = eds().i_cal_time_is_date(time.get()) ? defaultZone : zone;
    return double(eds().i_cal_time_as_timet_with_zone(time.get(), readIn))
        - ReferenceDate::secondsFrom1970;
}

// The times are parameters because a recurring component holds only the start and end of its first
// occurrence.
CalendarEntry edsEntry(ICalComponent* component, const ICalTime* start, const ICalTime* end, const QString& sourceUid,
                       ICalTimezone* defaultZone, const EdsUserAddresses& user)
{
    CalendarEntry entry;
    // Occurrences of one series share this identifier, since it holds no start time. Without a UID
    // it keeps its initial value.
    if (const char* uid = eds().i_cal_component_get_uid(component))
        entry.identifier = sourceUid + QLatin1Char('/') + QString::fromUtf8(uid);
    entry.title = textOf(eds().i_cal_component_get_summary(component));
    entry.start = edsSeconds(start, defaultZone);
    entry.end = edsSeconds(end, defaultZone);
    // The start alone decides: a date without a clock time makes the event all-day.
    entry.isAllDay = eds().i_cal_time_is_date(start);
    entry.isCancelled = eds().i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED;
    entry.url = urlOf(component);
    entry.location = textOf(eds().i_cal_component_get_location(component));
    entry.notes = textOf(eds().i_cal_component_get_description(component));
    entry.attendees = attendeesOf(component, user);
    entry.organizer = organizerOf(component, user);
    return entry;
}

} // namespace cantomelle
