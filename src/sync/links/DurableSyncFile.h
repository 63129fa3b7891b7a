#pragma once

#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncDiskStore.h"

#include <QUrl>

namespace cantomelle {

// Makes sure a file the sync state relies on is on stable storage: the location must name a
// plain file of this user with one link; its content and then its folder entry are flushed.
// The content is never read or changed. Blocks on both flushes, so it runs on a worker only.
// Throws SyncDiskFailureError: system with errno when opening or a flush fails (a symbolic
// link gives ELOOP), invalidFile for another type, owner or a second hard link.
void durablySyncFile(const QUrl& location, const SyncDiskCalls& calls = SyncDiskCalls::system());

} // namespace cantomelle
