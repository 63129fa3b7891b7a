#pragma once

#include "runtime/CancelToken.h"
#include "store/CaptureResult.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace cantomelle {

class LibraryStore;

// What the imported-history page reads: pages and single entries of the archive, and the
// three published values that say whether those reads may be trusted.
class ImportedHistorySource : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 pageRows = 100;

    using QObject::QObject;

    virtual qint64 historyRevision() const = 0;
    virtual bool libraryBusy() const = 0;
    virtual bool hasHistoryError() const = 0;
    // At most `pageRows` entries matching `query` after `offset`, newest first; throws while
    // the library is busy, unreadable or changed during the read.
    virtual QCoro::Task<std::vector<CaptureResult>> page(QString query, qint64 offset, CancelToken token) = 0;
    // The stored copy of one entry, none when it is gone or may no longer be shown.
    virtual QCoro::Task<std::optional<CaptureResult>> capture(QUuid id, CancelToken token) = 0;

Q_SIGNALS:
    // One of the published values may have changed.
    void changed();
};

// The library store as the page's source.
class StoreImportedHistory final : public ImportedHistorySource {
    Q_OBJECT

public:
    explicit StoreImportedHistory(LibraryStore& store, QObject* parent = nullptr);

    qint64 historyRevision() const override;
    bool libraryBusy() const override;
    bool hasHistoryError() const override;
    QCoro::Task<std::vector<CaptureResult>> page(QString query, qint64 offset, CancelToken token) override;
    QCoro::Task<std::optional<CaptureResult>> capture(QUuid id, CancelToken token) override;

private:
    LibraryStore& m_store;
};

} // namespace cantomelle
