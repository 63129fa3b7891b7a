#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The per-user folders the program keeps its files in.
namespace UserFolders {

// Why the home folder cannot hold the library (unset, the disk root, missing), or nothing.
std::optional<QString> unusableHomeReason();

// "NoteImport" in the user's cache folder ("~/.cache/Cantomelle/NoteImport").
QString noteImportFolder();

// "updates" in the user's cache folder ("~/.cache/Cantomelle/updates"): on disk, since an
// update archive may not fit in the RAM-backed runtime folder.
QString updateFolder();

} // namespace UserFolders

} // namespace cantomelle
