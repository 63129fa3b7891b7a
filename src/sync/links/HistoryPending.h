#pragma once

#include "store/LibraryData.h"

#include <QUuid>

#include <optional>
#include <vector>

// What the history staging must still send: edited texts and deletions everywhere.
namespace cantomelle::HistorySync {

struct PendingUpload {
    CaptureResult capture;
    QUuid accountID;
    // The revision the edit is sent against.
    qint64 revision = 0;
};

struct EverywhereDeletion {
    QUuid recordID;
    QUuid accountID;
};

// The capture's edit when its active, unmarked link asks for it, the capture is its
// account's, finished cleaning up, not blank, and differs from the baseline. The digest is
// computed only once every other check passed. Throws the encoder's error.
std::optional<PendingUpload> pendingUpload(const CaptureResult& capture, const LibraryData& library);
// Every pending edit, by identifier text ascending.
std::vector<PendingUpload> pendingUploads(const LibraryData& library);
// Active links flagged for deletion everywhere whose capture has left the history, by
// identifier text ascending.
std::vector<EverywhereDeletion> pendingEverywhereDeletions(const LibraryData& library);

} // namespace cantomelle::HistorySync
