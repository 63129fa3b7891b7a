#pragma once

#include "sync/client/SyncModelFailure.h"
#include "sync/engine/SyncStorageUsage.h"

namespace cantomelle {

// Where the account storage check stands.
struct SyncStorageState {
    enum class Kind { unchecked, checking, ready, failed };

    Kind kind = Kind::unchecked;
    // For `ready`: what the server measured, and when (seconds since 2001) the answer arrived.
    SyncStorageUsage usage;
    double checkedAt = 0;
    // For `failed`.
    SyncModelFailure failure = SyncModelFailure::unavailable;

    static SyncStorageState unchecked() { return {}; }
    static SyncStorageState checking() { return { Kind::checking }; }
    static SyncStorageState ready(SyncStorageUsage usage, double at) { return { Kind::ready, std::move(usage), at }; }
    static SyncStorageState failed(SyncModelFailure failure) { return { Kind::failed, {}, 0, failure }; }

    bool operator==(const SyncStorageState&) const = default;
};

} // namespace cantomelle
