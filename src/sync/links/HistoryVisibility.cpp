/*
 * Answers whether a capture may be shown, using only values held in the struct; without a download
 * permit, the adopted test falls back to the ordinary one.
 */
#include "sync/links/HistoryVisibility.h"

namespace cantomelle {

bool HistoryVisibility::isCaptureVisible(const CaptureResult& capture) const
{
    return !privacy.deleteAll && !privacy.deletedIDs.contains(capture.id) && !revokedHistory.contains(capture.id)
        && keeps(privacy.retention, capture, now);
}

bool HistoryVisibility::isAdoptedCaptureVisible(const CaptureResult& capture, const SyncRemoteAdoption& adoption) const
{
    if (adoption.permitsDeviceDownload == true)
        return keeps(privacy.retention, capture, now);
    return isCaptureVisible(capture);
}

} // namespace cantomelle
