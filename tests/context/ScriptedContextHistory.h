#pragma once

#include "context/ContextHistoryProviding.h"
#include "runtime/Clock.h"

#include <QObject>

#include <exception>
#include <optional>

namespace cantomelle::test {

// A history whose answers the test scripts: Recent and Imported records, imported pages that
// take `pageDelay` on the manual clock (or ignore their cancellation, as a late reply would)
// and failures of the next page or read.
class ScriptedContextHistory final : public QObject, public ContextHistoryProviding {
    Q_OBJECT

public:
    explicit ScriptedContextHistory(QString file = QString()) : m_file(std::move(file)) {}

    QString file() const override { return m_file; }
    std::vector<CaptureResult> recentHistory() const override { return recent; }
    void observeHistory(QObject* receiver, std::function<void()> changed) override;
    QCoro::Task<std::vector<CaptureResult>> importedHistoryPage(QString search, qint64 offset, CancelToken token) override;
    QCoro::Task<std::vector<CaptureResult>> sourceRecords(std::set<QUuid> ids, CancelToken token) override;
    QCoro::Task<void> withCurrentSources(std::set<QUuid> ids, SourcesBody body, CancelToken token) override;

    // Replaces Recent and tells the observers.
    void setRecent(std::vector<CaptureResult> records);

    std::vector<CaptureResult> recent;
    std::vector<CaptureResult> imported;
    // Rows the store drops from each page, as privacy would.
    std::set<QUuid> droppedFromPages;
    Seconds pageDelay { 0 };
    // How long a read around a change takes on the manual clock.
    Seconds readDelay { 0 };
    bool pagesIgnoreCancel = false;
    std::exception_ptr nextPageFailure;
    std::exception_ptr nextReadFailure;
    int pageRequests = 0;
    int sourceReads = 0;

Q_SIGNALS:
    void changed();

private:
    std::vector<CaptureResult> found(const std::set<QUuid>& ids) const;

    QString m_file;
};

} // namespace cantomelle::test
