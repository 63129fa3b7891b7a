/*
 * Maps each LibraryError to one English sentence and builds the exception that carries both, so
 * what() holds the UTF-8 form of the text description() gives for the same code.
 */
#include "store/LibraryError.h"

namespace cantomelle {

QString description(LibraryError error)
{
    // There is no default branch, so a compiler that checks enum switches can point out an
    // enumerator added without a sentence.
    switch (error) {
    case LibraryError::emptyNote:
        return QStringLiteral("Write a title or some text before saving.");
    case LibraryError::emptyFields:
        return QStringLiteral("Fill in both fields before saving.");
    case LibraryError::duplicatePhrase:
        return QStringLiteral("That spoken phrase is already saved. Edit its existing entry instead.");
    case LibraryError::unavailable:
        return QStringLiteral(
            "The library is busy or could not be saved. Try again after the current operation finishes.");
    case LibraryError::invalidBackup:
        return QStringLiteral("This file is not a supported Cantomelle library backup. Nothing was restored.");
    case LibraryError::backupTooLarge:
        return QStringLiteral("Choose a Cantomelle backup between 1 byte and 150 MB.");
    case LibraryError::partialRestore:
        return QStringLiteral("Restore couldn\u2019t finish. Existing entries and the backup file are kept. Some "
                              "imported history may have been added; retrying this backup will not duplicate it.");
    }
    // Reached only with a value that matches no case; the result is then a null QString.
    return {};
}

LibraryFailure::LibraryFailure(LibraryError error)
    : std::runtime_error(description(error).toStdString()), m_error(error)
{
}

} // namespace cantomelle
