/*
 * Gives every sync and HTTP failure a fixed name, which the two error classes pass to
 * std::runtime_error as their what() text.
 */
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

namespace cantomelle {

const char* caseName(SyncFailure failure)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // failure added without a name.
    switch (failure) {
    case SyncFailure::wrongAccount:
        return "wrongAccount";
    case SyncFailure::invalidRevision:
        return "invalidRevision";
    case SyncFailure::invalidRecord:
        return "invalidRecord";
    case SyncFailure::outOfOrder:
        return "outOfOrder";
    case SyncFailure::inconsistentRevision:
        return "inconsistentRevision";
    case SyncFailure::disabled:
        return "disabled";
    case SyncFailure::conflictPending:
        return "conflictPending";
    case SyncFailure::deleted:
        return "deleted";
    case SyncFailure::missing:
        return "missing";
    case SyncFailure::invalidAction:
        return "invalidAction";
    case SyncFailure::corruptSnapshot:
        return "corruptSnapshot";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    // std::runtime_error must not be given a null pointer, so a name is returned even then.
    return "unknown";
}

// Overloaded on the enum type. The result is a string literal, so callers may keep the pointer and
// must not free it.
const char* caseName(SyncHTTPFailure failure)
{
    switch (failure) {
    case SyncHTTPFailure::invalidConfiguration:
        return "invalidConfiguration";
    case SyncHTTPFailure::notAuthorized:
        return "notAuthorized";
    case SyncHTTPFailure::invalidRequest:
        return "invalidRequest";
    case SyncHTTPFailure::rejected:
        return "rejected";
    case SyncHTTPFailure::rateLimited:
        return "rateLimited";
    case SyncHTTPFailure::invalidResponse:
        return "invalidResponse";
    case SyncHTTPFailure::unavailable:
        return "unavailable";
    }
    return "unknown";
}

} // namespace cantomelle
