#pragma once

#include <QString>

namespace cantomelle {

// The command a desktop's own shortcut runs to start and stop dictation. The desktop runs it
// long after, perhaps once the program was updated: when the program is the `cantomelle`
// found on PATH the bare name is used, which outlives a new install and reads as the person
// would type it; any other copy (a build folder, a program in the home folder) is named by its
// own path, quoted for the shell, so that the shortcut starts this program and not another.
// `onPath` is the canonical path of `cantomelle` on PATH, empty when there is none.
QString toggleDictationCommand(const QString& programPath, const QString& onPath);

} // namespace cantomelle
