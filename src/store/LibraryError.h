#pragma once

#include <QString>

#include <stdexcept>

namespace cantomelle {

// The library's failures; each one's description is its sentence.
enum class LibraryError {
    emptyNote,
    emptyFields,
    duplicatePhrase,
    unavailable,
    invalidBackup,
    backupTooLarge,
    partialRestore,
};

QString description(LibraryError error);

// A LibraryError thrown by an operation of the library.
class LibraryFailure : public std::runtime_error {
public:
    explicit LibraryFailure(LibraryError error);
    LibraryError error() const { return m_error; }

private:
    LibraryError m_error;
};

} // namespace cantomelle
