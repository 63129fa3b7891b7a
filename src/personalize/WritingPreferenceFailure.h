#pragma once

#include "runtime/AtomicFile.h"

#include <stdexcept>

namespace cantomelle {

// Why a read or change of the writing preference did not happen as asked.
enum class WritingPreferenceFailure {
    // Nothing was changed: the store could not be located, opened, locked or written.
    unavailable,
    // Nothing was written: the stored file or the new state is not a valid writing preference.
    corrupt,
    // Raised by a change, not the store: the caller edited an older reading.
    staleRevision,
    // The new state is in place but may not be durable yet.
    commitUncertain,
};

class WritingPreferenceError : public std::runtime_error {
public:
    explicit WritingPreferenceError(WritingPreferenceFailure failure);

    WritingPreferenceFailure failure() const { return m_failure; }

private:
    WritingPreferenceFailure m_failure;
};

// The store's folder could not be created; carries the system's own error.
class WritingPreferenceFolderError : public std::runtime_error {
public:
    explicit WritingPreferenceFolderError(FileError error);

    const FileError& error() const { return m_error; }

private:
    FileError m_error;
};

} // namespace cantomelle
