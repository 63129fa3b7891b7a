#pragma once

namespace cantomelle {

class LibraryDialogs;
class LibraryStore;
class Recorder;
class UserDefaults;
class WorkspacePages;

// Appends the "Switch from Wispr Flow" and "Library backups" groups to the Settings page's
// "History & privacy" tab. The references must outlive the pages.
void addLibraryBackupGroups(
    WorkspacePages& pages, LibraryStore& store, Recorder& recorder, UserDefaults& defaults, LibraryDialogs& dialogs);

} // namespace cantomelle
