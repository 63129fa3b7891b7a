/*
 * Gives three kinds of failure, from the library, a file or the coding of data, one exception
 * type. Each constructor copies the cause's sentence into std::runtime_error for what() and keeps
 * the cause, from which message() derives the sentence again.
 */
#include "store/MacStoreError.h"

namespace cantomelle {

namespace {

QString messageOf(const MacStoreError::Cause& cause)
{
    struct Sentence {
        QString operator()(LibraryError e) const { return description(e); }
        QString operator()(const FileError& e) const { return e.message(); }
        QString operator()(const LibraryCodingError& e) const { return e.message; }
    };
    // Visiting needs an overload for each kind of cause, so one added without its sentence does
    // not compile.
    return std::visit(Sentence {}, cause);
}

} // namespace

MacStoreError::MacStoreError(LibraryError error) : std::runtime_error(description(error).toStdString()), m_cause(error)
{
}

// The base is built before m_cause, so the sentence is read before `error` is moved from.
MacStoreError::MacStoreError(FileError error)
    : std::runtime_error(error.message().toStdString()), m_cause(std::move(error))
{
}

MacStoreError::MacStoreError(LibraryCodingError error)
    : std::runtime_error(error.message.toStdString()), m_cause(std::move(error))
{
}

std::optional<LibraryError> MacStoreError::libraryError() const
{
    if (const auto* e = std::get_if<LibraryError>(&m_cause))
        return *e;
    return std::nullopt;
}

QString MacStoreError::message() const
{
    return messageOf(m_cause);
}

} // namespace cantomelle
