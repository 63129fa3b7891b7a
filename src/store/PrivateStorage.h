#pragma once

namespace cantomelle {

// Set by the library store's own coders (library file, pending checkpoint): only then is
// sync bookkeeping written and read, so it never leaves the private library file.
// Backups, imports and exports leave it off.
enum class PrivateStorage { off, on };

} // namespace cantomelle
