#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// Folders and files only this user can reach, made so that nobody can plant a link or a folder
// of their own in their place first.
namespace PrivateFolder {

// Makes `path` (and missing parents) a folder of mode 0700 that this user owns; false when
// something else is there: a link, another user's folder, an open folder, a file.
bool ensure(const QString& path);

// True when `path` is this user's own folder that nobody else can enter, as the XDG rules
// require of a runtime folder.
bool isUsableRuntimeFolder(const QString& path);

// `name` in the user's runtime folder ($XDG_RUNTIME_DIR), or in the user's cache folder
// where there is no usable runtime folder, made private; none when that fails.
std::optional<QString> temporaryFolder(const QString& name);

enum class FileOutcome { created, kept, refused };
// Creates `path` empty with mode 0600, never through a link; an existing regular file of this
// user with one link is kept as it is; anything else there is refused.
FileOutcome createFileOnce(const QString& path);

// Removes `path` and everything in it without following a link: a link at `path` or inside it
// is removed itself, never what it points to. A path that is already gone succeeds.
bool removeTree(const QString& path);

} // namespace PrivateFolder

} // namespace cantomelle
