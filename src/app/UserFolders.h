#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The per-user folders the program keeps its files in, and the checks that keep them private.
namespace UserFolders {

// Why the home folder cannot hold the library (unset, the disk root, missing), or nothing.
std::optional<QString> unusableHomeReason();

// "NoteImport" in the user's cache folder ("~/.cache/Cantomelle/NoteImport").
QString noteImportFolder();

// Removes `path` and everything in it without following a link: a link at `path` or inside it
// is removed itself, never what it points to. A path that is already gone succeeds.
bool removeTree(const QString& path);

} // namespace UserFolders

} // namespace cantomelle
