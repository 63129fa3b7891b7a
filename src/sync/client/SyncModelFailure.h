#pragma once

namespace cantomelle {

// Why sync work or the storage check did not finish.
enum class SyncModelFailure {
    // No usable session: no client, or the session ended, expired or changed meanwhile.
    accountUnavailable,
    unavailable,
    // The backend refused the session.
    notAuthorized,
    // The local sync file could not be read or written.
    storageUnavailable,
    // A confirmation was given against a state that has changed since.
    reviewChanged,
};

} // namespace cantomelle
