#pragma once

#include <stdexcept>

namespace cantomelle {

// Failures of the personal-context file; none carries details.
enum class ContextStorageError {
    // Not a file path, not this user's plain file, or its status unreadable.
    invalidFile,
    // Cannot be opened (a link among the causes), locked, or not replaced.
    unavailable,
    // The bytes on disk are not those last read or written.
    changedOnDisk,
    tooLarge,
};

class ContextStorageFailure : public std::runtime_error {
public:
    explicit ContextStorageFailure(ContextStorageError error);
    ContextStorageError error() const { return m_error; }

private:
    ContextStorageError m_error;
};

} // namespace cantomelle
