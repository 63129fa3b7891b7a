#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace cantomelle {

class LibraryDialogs;
class LibraryStore;
class Recorder;

// The roads of the library's backup controls. Every failure goes to the store's error,
// which the workspace shows in its banner.
namespace LibraryBackupFlow {

inline const QString suggestedFileName = QStringLiteral("Cantomelle-library.json");
inline const QString finishDictationFirst = QStringLiteral("Finish dictation before restoring a library.");

// Told what a finished export wrote or a finished restore added, in a sentence.
using Done = std::function<void(const QString& sentence)>;

// Makes the backup, then asks where to save it; the file is written atomically, private to
// the user.
void exportLibrary(QWidget* parent, LibraryStore& store, LibraryDialogs& dialogs, bool includeHistory, Done done = {});
// Asks for a backup or import file and restores it, unless a dictation runs by then.
void chooseAndRestore(
    QWidget* parent, LibraryStore& store, const Recorder& recorder, LibraryDialogs& dialogs, Done done = {});
// While the store, the recorder or a dictation is busy the controls are off.
bool controlsEnabled(const LibraryStore& store, const Recorder& recorder);

} // namespace LibraryBackupFlow

} // namespace cantomelle
