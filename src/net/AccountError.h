#pragma once

#include <exception>

namespace cantomelle {

// The one failure of the account code. No texts of its own: the account model chooses the
// sentence each case shows.
class AccountError : public std::exception {
public:
    enum class Kind {
        invalidConfiguration,
        invalidEmail,
        invalidCallback,
        invalidSession,
        unavailable,
        storageUnavailable,
        busy,
        deletionUnavailable,
        deletionUnconfirmed,
        deletedCredentialClearFailed,
        offline,
        cancelled,
    };

    explicit AccountError(Kind kind) : m_kind(kind) { }
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

const char* accountErrorName(AccountError::Kind kind);

// A failure in the account's terms: an AccountError and Cancelled stay as they are, an
// exchange that found no usable connection is `offline`, everything else `unavailable`.
std::exception_ptr accountError(std::exception_ptr error);

// The case of a mapped failure; Cancelled counts as `unavailable`.
AccountError::Kind accountErrorKind(std::exception_ptr error);

} // namespace cantomelle
