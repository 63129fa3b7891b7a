/*
 * Sorts a stored failure by rethrowing it and catching by type; types not named here are not
 * refusals.
 */
#include "sync/engine/SyncRefusal.h"

#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

namespace cantomelle {

bool isSyncRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncHTTPFailureError& e) {
        return e.failure() == SyncHTTPFailure::rejected || e.failure() == SyncHTTPFailure::invalidRequest
            || e.failure() == SyncHTTPFailure::invalidResponse;
    } catch (const SyncFailureError& e) {
        // `disabled` concerns the whole scope, not one change, so it must stop the batch.
        return e.failure() != SyncFailure::disabled;
    } catch (...) {
        return false;
    }
}

} // namespace cantomelle
