/*
 * Turns the error that ended an operation into the few failures the model can show, by throwing it
 * again and catching it by type.
 */
#include "sync/client/SyncOperationFailure.h"

#include "net/AccountError.h"
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

namespace cantomelle {

// The error must not be null, as rethrowing a null exception_ptr is undefined.
SyncModelFailure syncOperationFailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const SyncDiskFailureError&) {
        return SyncModelFailure::storageUnavailable;
    } catch (const SyncHTTPFailureError& failed) {
        // Other HTTP failures leave the handler without returning and end at the general answer
        // below, as do the unmatched account and engine failures.
        if (failed.failure() == SyncHTTPFailure::notAuthorized)
            return SyncModelFailure::notAuthorized;
    } catch (const AccountError& failed) {
        if (failed.kind() == AccountError::Kind::invalidSession)
            return SyncModelFailure::accountUnavailable;
    } catch (const SyncEngineFailureError& failed) {
        if (failed.failure() == SyncEngineFailure::sessionUnavailable)
            return SyncModelFailure::accountUnavailable;
    } catch (...) {
    }
    return SyncModelFailure::unavailable;
}

} // namespace cantomelle
