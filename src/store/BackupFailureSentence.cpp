/*
 * Rethrows the stored failure to sort it by type and picks one sentence for it. A failure with no
 * sentence of its own, such as an archive error other than invalidPackage, falls through to the
 * general one at the end.
 */
#include "store/BackupFailureSentence.h"

#include "runtime/AtomicFile.h"
#include "store/ArchiveError.h"
#include "store/LibraryStoreError.h"

namespace cantomelle {

QString backupFailureSentence(const std::exception_ptr& failure)
{
    try {
        // Rethrowing a null pointer is undefined behaviour, so failure must hold an exception.
        std::rethrow_exception(failure);
    } catch (const LibraryStoreError& error) {
        if (std::holds_alternative<LibraryCodingError>(error.cause()))
            return description(LibraryError::invalidBackup);
        return error.message();
    } catch (const ArchiveFailure& error) {
        if (error.error() == ArchiveError::invalidPackage)
            return description(LibraryError::invalidBackup);
    } catch (const FileFailure& error) {
        return error.error().message();
    } catch (...) {
    }
    return description(LibraryError::unavailable);
}

} // namespace cantomelle
