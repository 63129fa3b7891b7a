/*
 * Flags a dictation's sync link so that its edited text gets sent, passing over missing, inactive
 * or off-device links.
 */
#include "store/HistorySync.h"

namespace cantomelle::HistorySync {

void markEditToSend(LibraryData& library, const QUuid& id)
{
    const auto link = library.localHistorySyncLinks.find(id);
    if (link == library.localHistorySyncLinks.end() || link->second.state != HistorySyncLink::State::active
        || link->second.removedFromDevice)
        return;
    link->second.sendEdit = true;
}

} // namespace cantomelle::HistorySync
