/*
 * Translates exceptions into the account code's own terms. accountError does the mapping by
 * rethrowing and catching by type, and accountErrorKind builds on it to reduce the result to a
 * single case. The names double as the what() text.
 */
#include "net/AccountError.h"

#include "net/HttpFailure.h"
#include "runtime/CancelToken.h"

namespace cantomelle {

const char* accountErrorName(AccountError::Kind kind)
{
    using Kind = AccountError::Kind;
    switch (kind) {
    case Kind::invalidConfiguration:
        return "invalidConfiguration";
    case Kind::invalidEmail:
        return "invalidEmail";
    case Kind::invalidCallback:
        return "invalidCallback";
    case Kind::invalidSession:
        return "invalidSession";
    case Kind::unavailable:
        return "unavailable";
    case Kind::storageUnavailable:
        return "storageUnavailable";
    case Kind::busy:
        return "busy";
    case Kind::deletionUnavailable:
        return "deletionUnavailable";
    case Kind::deletionUnconfirmed:
        return "deletionUnconfirmed";
    case Kind::deletedCredentialClearFailed:
        return "deletedCredentialClearFailed";
    case Kind::offline:
        return "offline";
    case Kind::cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new case lacks a name.
    return "unavailable";
}

const char* AccountError::what() const noexcept
{
    return accountErrorName(m_kind);
}

// The pointer must not be null, as std::rethrow_exception requires.
std::exception_ptr accountError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AccountError&) {
        return error;
    } catch (const Cancelled&) {
        return error;
    } catch (const HttpFailure& failed) {
        // A cancelled exchange becomes Cancelled, not AccountError's own cancelled case, so
        // callers catch one type for it.
        if (failed.kind == HttpFailure::Kind::cancelled)
            return std::make_exception_ptr(Cancelled {});
        if (failed.kind == HttpFailure::Kind::offline)
            return std::make_exception_ptr(AccountError(AccountError::Kind::offline));
    } catch (...) {
    }
    // Other HTTP failures leave their handler without returning and end up here with the unknown
    // exceptions.
    return std::make_exception_ptr(AccountError(AccountError::Kind::unavailable));
}

AccountError::Kind accountErrorKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(accountError(std::move(error)));
    } catch (const AccountError& mapped) {
        return mapped.kind();
    } catch (...) {
        // Cancelled is the one mapped result that is no AccountError, so it lands here.
        return AccountError::Kind::unavailable;
    }
}

} // namespace cantomelle
