/*
 * Turns a caught exception into one sentence to show, trying the most specific source first.
 */
#include "history/HistoryFailure.h"

#include "store/LibraryStore.h"

namespace cantomelle {

QString historyFailureMessage(const LibraryStore& store, const std::exception_ptr& error)
{
    if (store.historyError())
        return *store.historyError();
    try {
        // Rethrowing gives access to the type behind the pointer, which must not be null. Handlers
        // are tried in order, so the general ones stay last.
        std::rethrow_exception(error);
    } catch (const LibraryStoreError& failure) {
        return failure.message();
    } catch (const FileFailure& failure) {
        return failure.error().message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return LibraryStoreError(LibraryError::unavailable).message();
    }
}

} // namespace cantomelle
