#pragma once

#include "runtime/AtomicFile.h"
#include "store/LibraryError.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>

namespace cantomelle {

// A library file whose bytes do not decode, or a value that cannot be encoded.
struct LibraryCodingError {
    QString message;
};

// What an operation of the library store throws: one of the library's own failures, or the
// file-system or coding error underneath, with the sentence to show for it.
class LibraryStoreError : public std::runtime_error {
public:
    using Cause = std::variant<LibraryError, FileError, LibraryCodingError>;

    explicit LibraryStoreError(LibraryError error);
    // One of the library's failures told with a sentence of its own for where it happened.
    LibraryStoreError(LibraryError error, QString sentence);
    explicit LibraryStoreError(FileError error);
    explicit LibraryStoreError(LibraryCodingError error);

    const Cause& cause() const { return m_cause; }
    std::optional<LibraryError> libraryError() const;
    QString message() const;

private:
    Cause m_cause;
    std::optional<QString> m_sentence;
};

} // namespace cantomelle
