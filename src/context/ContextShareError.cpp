/*
 * Names the sharing failures and recovers their case from a caught exception. The name also serves
 * as the exception's message, so what() and error() agree for every listed case.
 */
#include "context/ContextShareError.h"

namespace cantomelle {

const char* contextShareErrorName(ContextShareError error)
{
    switch (error) {
    case ContextShareError::signInRequired:
        return "signInRequired";
    case ContextShareError::accountChanged:
        return "accountChanged";
    case ContextShareError::unavailable:
        return "unavailable";
    case ContextShareError::changed:
        return "changed";
    case ContextShareError::connectionLimit:
        return "connectionLimit";
    case ContextShareError::connectionLimitCleared:
        return "connectionLimitCleared";
    case ContextShareError::invalidSelection:
        return "invalidSelection";
    case ContextShareError::outcomeUnconfirmed:
        return "outcomeUnconfirmed";
    }
    return "unavailable";
}

ContextShareFailure::ContextShareFailure(ContextShareError error)
    : std::runtime_error(contextShareErrorName(error)), m_error(error)
{
}

// Rethrowing is the way to learn the type behind an exception_ptr. `error` must not be null, since
// rethrowing a null pointer is undefined. A ContextFailure, for instance, gives `otherwise`.
ContextShareError contextShareErrorOf(std::exception_ptr error, ContextShareError otherwise)
{
    try {
        std::rethrow_exception(error);
    } catch (const ContextShareFailure& failure) {
        return failure.error();
    } catch (...) {
        return otherwise;
    }
}

} // namespace cantomelle
