/*
 * Forwards each read of the imported history to the LibraryStore it was given and holds only a
 * reference, so the store must outlive it.
 */
#include "history/ImportedHistorySource.h"

#include "store/LibraryStore.h"

namespace cantomelle {

StoreImportedHistory::StoreImportedHistory(LibraryStore& store, QObject* parent)
    : ImportedHistorySource(parent), m_store(store)
{
    // Both store signals become the one changed(), which carries no value, so a listener has to
    // read the three published values again.
    connect(&store, &LibraryStore::changed, this, &ImportedHistorySource::changed);
    connect(&store, &LibraryStore::busyChanged, this, &ImportedHistorySource::changed);
}

qint64 StoreImportedHistory::historyRevision() const
{
    return m_store.historyRevision();
}

bool StoreImportedHistory::libraryBusy() const
{
    return m_store.libraryBusy();
}

bool StoreImportedHistory::hasHistoryError() const
{
    return m_store.historyError().has_value();
}

QCoro::Task<std::vector<CaptureResult>> StoreImportedHistory::page(QString query, qint64 offset, CancelToken token)
{
    return m_store.importedHistoryPage(std::move(query), offset, std::move(token));
}

QCoro::Task<std::optional<CaptureResult>> StoreImportedHistory::capture(QUuid id, CancelToken token)
{
    return m_store.importedCapture(id, std::move(token));
}

} // namespace cantomelle
