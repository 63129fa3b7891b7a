#pragma once

#include "context/ContextHistoryProviding.h"

#include <QPointer>

namespace cantomelle {

class LibraryStore;

// The library store as the personal context's history: its own history and the imported
// archive, read under the store's busy bracket so that nothing else changes the history
// between the check of a statement's sources and the write that rests on it.
class LibraryContextHistory final : public ContextHistoryProviding {
public:
    explicit LibraryContextHistory(LibraryStore& store) : m_store(store) {}

    QString file() const override;
    std::vector<CaptureResult> recentHistory() const override;
    void observeHistory(QObject* receiver, std::function<void()> changed) override;
    QCoro::Task<std::vector<CaptureResult>> importedHistoryPage(QString search, qint64 offset, CancelToken token) override;
    QCoro::Task<std::vector<CaptureResult>> sourceRecords(std::set<QUuid> ids, CancelToken token) override;
    QCoro::Task<void> withCurrentSources(std::set<QUuid> ids, SourcesBody body, CancelToken token) override;

    // `captures` unchanged while the privacy settings, revocations and retention still allow
    // each of them now; throws ContextFailure (staleSource) at the first one they refuse.
    const std::vector<CaptureResult>& excludeRemovedCaptures(const std::vector<CaptureResult>& captures) const;

private:
    // These resume after the archive's worker, perhaps once the store and this are gone: they
    // hold the store only by a guarded pointer and throw LibraryStoreError (unavailable) then.
    static QCoro::Task<void> readAround(
        QPointer<LibraryStore> store, std::set<QUuid> ids, SourcesBody body, CancelToken token);
    // The records of `ids` the history holds and allows, the library's first, then the archive's.
    static QCoro::Task<Records> currentRecords(QPointer<LibraryStore> store, std::set<QUuid> ids, CancelToken token);
    static const std::vector<CaptureResult>& excludeRemoved(
        const LibraryStore& store, const std::vector<CaptureResult>& captures);
    static LibraryStore& alive(const QPointer<LibraryStore>& store);

    LibraryStore& m_store;
};

} // namespace cantomelle
