#pragma once

#include "context/ContextHistoryProviding.h"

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
    QCoro::Task<void> readAround(std::set<QUuid> ids, SourcesBody body, CancelToken token);
    // The records of `ids` the history holds and allows, the library's first, then the archive's.
    QCoro::Task<Records> currentRecords(std::set<QUuid> ids, CancelToken token);

    LibraryStore& m_store;
};

} // namespace cantomelle
