#pragma once

#include "store/LibraryData.h"

#include <QUuid>

// What the library's history sync links are told about local changes.
namespace cantomelle::HistorySync {

// When the dictation's link is active and still on this device, it notes that the edited
// text must be sent; otherwise nothing changes.
void markEditToSend(LibraryData& library, const QUuid& id);

} // namespace cantomelle::HistorySync
