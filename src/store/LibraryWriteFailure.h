#pragma once

#include "runtime/Result.h"
#include "store/LibraryStoreError.h"

#include <QString>

#include <optional>

namespace cantomelle {

// Why a write of the library store did not reach its file.
class LibraryWriteFailure {
public:
    enum class Reason {
        // Privacy or retention keeps the dictation out of the history.
        refusedByHistory,
        // A file it would replace exists but could not be read.
        unreadable,
        // The disk refused the write, or the value could not be encoded.
        writeFailed,
        // The store is closing for quit and takes no more writes.
        busy,
    };

    LibraryWriteFailure() = default;
    explicit LibraryWriteFailure(Reason reason) : m_reason(reason) {}
    explicit LibraryWriteFailure(LibraryStoreError error) : m_reason(Reason::writeFailed), m_error(std::move(error)) {}

    Reason reason() const { return m_reason; }
    // What the failed write threw, with its file error.
    const std::optional<LibraryStoreError>& error() const { return m_error; }
    // As key=value pairs for a log line.
    QString logFields() const;

private:
    Reason m_reason = Reason::writeFailed;
    std::optional<LibraryStoreError> m_error;
};

using LibraryWriteResult = Result<void, LibraryWriteFailure>;

} // namespace cantomelle
