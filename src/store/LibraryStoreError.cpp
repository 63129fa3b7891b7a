/*
 * Builds the store's exception from a library, file or coding error and finds the sentence to show
 * for it. Each constructor gives the same sentence to the runtime_error base, so what() and
 * message() agree, while the cause stays available for callers that need to tell failures apart.
 */
#include "store/LibraryStoreError.h"

namespace cantomelle {

namespace {

QString messageOf(const LibraryStoreError::Cause& cause)
{
    struct Sentence {
        QString operator()(LibraryError e) const { return description(e); }
        QString operator()(const FileError& e) const { return e.message(); }
        QString operator()(const LibraryCodingError& e) const { return e.message; }
    };
    // A new kind of cause needs its own overload in Sentence for this visit to give it a sentence.
    return std::visit(Sentence {}, cause);
}

} // namespace

LibraryStoreError::LibraryStoreError(LibraryError error) : std::runtime_error(description(error).toStdString()), m_cause(error)
{
}

LibraryStoreError::LibraryStoreError(LibraryError error, QString sentence)
    : std::runtime_error(sentence.toStdString()), m_cause(error), m_sentence(std::move(sentence))
{
}

// The base class is initialized before the members, so the message is read before the error is
// moved into the cause.
LibraryStoreError::LibraryStoreError(FileError error)
    : std::runtime_error(error.message().toStdString()), m_cause(std::move(error))
{
}

LibraryStoreError::LibraryStoreError(LibraryCodingError error)
    : std::runtime_error(error.message.toStdString()), m_cause(std::move(error))
{
}

std::optional<LibraryError> LibraryStoreError::libraryError() const
{
    // File and coding errors give an empty result; a library error is returned even when it
    // carries its own sentence.
    if (const auto* e = std::get_if<LibraryError>(&m_cause))
        return *e;
    return std::nullopt;
}

QString LibraryStoreError::message() const
{
    // A sentence given for the place of failure wins over the general one for the cause.
    return m_sentence.value_or(messageOf(m_cause));
}

} // namespace cantomelle
