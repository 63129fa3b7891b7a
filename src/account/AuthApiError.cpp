/*
 * Rethrows the held error to learn its type: a 401 comes back as `invalidSession`, while a 429, a
 * 500 or another exception returns unchanged.
 */
#include "account/AuthApiError.h"

#include "net/AccountError.h"

namespace cantomelle {

std::exception_ptr mapAuthError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthApiError& refused) {
        if (refused.status() >= 400 && refused.status() <= 499 && refused.status() != 429)
            return std::make_exception_ptr(AccountError(AccountError::Kind::invalidSession));
    } catch (...) {
    }
    return error;
}

} // namespace cantomelle
