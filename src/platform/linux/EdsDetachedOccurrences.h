#pragma once

#include "platform/linux/EdsCalls.h"

#include <QString>
#include <QStringList>

#include <libecal/libecal.h>

#include <memory>
#include <vector>

namespace cantomelle {

// The calendar's range query leaves out an occurrence changed on its own (a detached
// instance, such as one cancelled occurrence of a series), so the series' own occurrence
// stands in its place. These find the changed ones and put them back.

// The events that the occurrences of a series belong to, each once.
QStringList seriesOf(const std::vector<EdsOccurrence>& occurrences);

// Replaces each occurrence that one of the components changes on its own.
void applyDetachedInstances(std::vector<EdsOccurrence>& occurrences,
    const std::vector<std::shared_ptr<ICalComponent>>& components, const QString& sourceUid,
    ICalTimezone* defaultZone, const EdsUserAddresses& user);

} // namespace cantomelle
