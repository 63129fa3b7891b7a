#pragma once

#include <exception>
#include <stdexcept>

namespace cantomelle {

// The failures of sharing; none carries details.
enum class ContextShareError {
    signInRequired,
    accountChanged,
    unavailable,
    changed,
    connectionLimit,
    connectionLimitCleared,
    invalidSelection,
    outcomeUnconfirmed,
};

const char* contextShareErrorName(ContextShareError error);

// A ContextShareError thrown by the client, the transport or the snapshot's checks.
class ContextShareFailure : public std::runtime_error {
public:
    explicit ContextShareFailure(ContextShareError error);
    ContextShareError error() const { return m_error; }

private:
    ContextShareError m_error;
};

// The case of a thrown failure; any other error counts as `otherwise`.
ContextShareError contextShareErrorOf(std::exception_ptr error, ContextShareError otherwise);

} // namespace cantomelle
