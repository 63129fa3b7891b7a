#pragma once

#include <stdexcept>

namespace cantomelle {

// The rule failures of the personal context; none carries details.
enum class ContextError {
    unsupportedVersion,
    invalidDocument,
    invalidEntry,
    missingEntry,
    staleSource,
    invalidExpiry,
    reviewRequired,
    emptySelection,
};

// A ContextError thrown by a rule of the personal context.
class ContextFailure : public std::runtime_error {
public:
    explicit ContextFailure(ContextError error);
    ContextError error() const { return m_error; }

private:
    ContextError m_error;
};

} // namespace cantomelle
