/*
 * Puts the individually changed occurrences of a series back into a list of generated ones.
 * seriesOf gives the UIDs whose components are needed, and applyDetachedInstances then matches
 * those components to the list by UID and original start, overwriting entries in place.
 */
#include "platform/linux/EdsDetachedOccurrences.h"

#include "platform/linux/EdsFunctions.h"
#include "platform/linux/GObjectPtr.h"

#include <QSet>

namespace cantomelle {

QStringList seriesOf(const std::vector<EdsOccurrence>& occurrences)
{
    QSet<QString> seen;
    QStringList series;
    for (const EdsOccurrence& occurrence : occurrences) {
        if (!occurrence.recurring || occurrence.uid.isEmpty() || seen.contains(occurrence.uid))
            continue;
        seen.insert(occurrence.uid);
        series.append(occurrence.uid);
    }
    return series;
}

void applyDetachedInstances(std::vector<EdsOccurrence>& occurrences,
    const std::vector<std::shared_ptr<ICalComponent>>& components, const QString& sourceUid,
    ICalTimezone* defaultZone, const EdsUserAddresses& user)
{
    for (const std::shared_ptr<ICalComponent>& component : components) {
        ICalComponent* detached = component.get();
        // Only a detached instance carries a RECURRENCE-ID, so the component of the series itself
        // is passed over below.
        const std::optional<double> replaces = edsPropertySeconds(detached, I_CAL_RECURRENCEID_PROPERTY, defaultZone);
        const char* uid = eds().i_cal_component_get_uid(detached);
        if (!replaces || !uid)
            continue;
        const QString eventUid = QString::fromUtf8(uid);
        for (EdsOccurrence& occurrence : occurrences) {
            // RECURRENCE-ID names the start the occurrence had before it was changed, so the match
            // is against the generated start.
            if (!occurrence.recurring || occurrence.uid != eventUid || occurrence.entry.start != *replaces)
                continue;
            // Taken before the entry is overwritten, for a change without a DTEND: 10:00 to 10:30
            // moved to 14:00 ends at 14:30.
            const double length = occurrence.entry.end - occurrence.entry.start;
            GObjectPtr<ICalTime> start = adoptObject(eds().i_cal_component_get_dtstart(detached));
            GObjectPtr<ICalTime> end = adoptObject(eds().i_cal_component_get_dtend(detached));
            if (!start)
                continue;
            CalendarEntry entry
                = edsEntry(detached, start.get(), end ? end.get() : start.get(), sourceUid, defaultZone, user);
            // Replaces the times edsEntry set with ones read through the property's TZID.
            entry.start = edsPropertySeconds(detached, I_CAL_DTSTART_PROPERTY, defaultZone).value_or(*replaces);
            entry.end = edsPropertySeconds(detached, I_CAL_DTEND_PROPERTY, defaultZone).value_or(entry.start + length);
            occurrence.entry = std::move(entry);
        }
    }
}

} // namespace cantomelle
