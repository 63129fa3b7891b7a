#pragma once

#include "context/ContextSourceReference.h"
#include "runtime/CancelToken.h"
#include "store/CaptureResult.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace cantomelle {

// How the personal context reads the dictation history. Main thread only.
class ContextHistoryProviding {
public:
    using Records = std::shared_ptr<const std::vector<CaptureResult>>;
    // Runs between the two reads of the sources; the history cannot change meanwhile.
    using SourcesBody = std::function<QCoro::Task<void>(Records records, ContextSourceSet current)>;

    virtual ~ContextHistoryProviding() = default;

    // The library file's path; the personal context lives beside it.
    virtual QString file() const = 0;
    // The dictations the retention keeps now, newest first. Never fails.
    virtual std::vector<CaptureResult> recentHistory() const = 0;
    // Calls `changed` whenever the history may have changed, while `receiver` lives.
    virtual void observeHistory(QObject* receiver, std::function<void()> changed) = 0;
    // At most 100 imported dictations from `offset`, filtered by `search`.
    virtual QCoro::Task<std::vector<CaptureResult>> importedHistoryPage(QString search, qint64 offset, CancelToken token)
        = 0;
    // The current records of 1 to 100 dictations. Throws ContextFailure, LibraryStoreError,
    // the archive's failures and Cancelled.
    virtual QCoro::Task<std::vector<CaptureResult>> sourceRecords(std::set<QUuid> ids, CancelToken token) = 0;
    // Runs `body` with the current records and references of 1 to 100 dictations, and fails
    // with staleSource when they changed by the end. Throws as sourceRecords, and what the
    // body throws.
    virtual QCoro::Task<void> withCurrentSources(std::set<QUuid> ids, SourcesBody body, CancelToken token) = 0;
};

} // namespace cantomelle
