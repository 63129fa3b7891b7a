/*
 * Logs the error that ended a detached task, which has no handle to rethrow it; a cancellation
 * ends quietly.
 */
#include "runtime/TaskHandle.h"

#include <QLoggingCategory>

namespace cantomelle::detail {

void reportUnhandledTaskError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
    } catch (const std::exception& e) {
        qWarning("Detached task failed error=%s", e.what());
    } catch (...) {
        qWarning("Detached task failed error=unknown");
    }
}

} // namespace cantomelle::detail
