#pragma once

class QWidget;

namespace cantomelle {

class SyncModel;

// The Sync page's "Synced items & Recently Deleted" button: it opens "Your synced items" and is
// disabled while the model has no client.
QWidget* makeSyncPrivacyEntry(SyncModel& model, QWidget* parent);

} // namespace cantomelle
