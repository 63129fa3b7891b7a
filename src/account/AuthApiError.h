#pragma once

#include <exception>

namespace cantomelle {

// The auth backend answered a call with a status other than success.
class AuthApiError : public std::exception {
public:
    explicit AuthApiError(int status) : m_status(status) { }
    int status() const { return m_status; }
    const char* what() const noexcept override { return "auth backend refused the call"; }

private:
    int m_status;
};

// A refusal from 400 to 499 other than 429 becomes AccountError `invalidSession`; anything
// else stays as it is.
std::exception_ptr mapAuthError(std::exception_ptr error);

} // namespace cantomelle
