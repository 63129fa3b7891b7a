/*
 * Answers history requests from lists that a test fills in, with delays on the clock and failures
 * on demand. A scripted failure is taken out as it is used, so it hits one request and the next
 * succeeds. Source lookups search the recent and the imported records alike.
 */
#include "ScriptedContextHistory.h"

#include "context/ContextError.h"
#include "context/ContextHistorySnapshot.h"
#include "runtime/Clock.h"

namespace cantomelle::test {

// The receiver is the connection's context, so the observer is disconnected when the receiver is
// destroyed.
void ScriptedContextHistory::observeHistory(QObject* receiver, std::function<void()> observer)
{
    connect(this, &ScriptedContextHistory::changed, receiver, std::move(observer));
}

void ScriptedContextHistory::setRecent(std::vector<CaptureResult> records)
{
    recent = std::move(records);
    Q_EMIT changed();
}

QCoro::Task<std::vector<CaptureResult>> ScriptedContextHistory::importedHistoryPage(
    QString search, qint64 offset, CancelToken token)
{
    ++pageRequests;
    std::vector<CaptureResult> page;
    qint64 row = 0;
    for (const CaptureResult& record : imported) {
        const bool matches = search.isEmpty() || record.text.toString().contains(search, Qt::CaseInsensitive)
            || (record.originalText && record.originalText->toString().contains(search, Qt::CaseInsensitive));
        if (!matches)
            continue;
        // Dropped rows still count as rows, which keeps offsets stable: with one of the first 100
        // matches dropped, the page has 99 records and the next still starts at offset 100.
        if (row >= offset && row < offset + 100 && !droppedFromPages.contains(record.id))
            page.push_back(record);
        ++row;
    }
    // Page and failure are both fixed before the wait, so changes made during the delay do not
    // affect this request.
    std::exception_ptr failure = std::exchange(nextPageFailure, nullptr);
    if (pageDelay > Seconds(0)) {
        QCoro::Task<void> pause = clock().sleepFor(pageDelay, pagesIgnoreCancel ? CancelToken() : token);
        co_await pause;
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return page;
}

std::vector<CaptureResult> ScriptedContextHistory::found(const std::set<QUuid>& ids) const
{
    std::vector<CaptureResult> records;
    for (const auto* list : { &recent, &imported }) {
        for (const CaptureResult& record : *list) {
            if (ids.contains(record.id))
                records.push_back(record);
        }
    }
    return records;
}

QCoro::Task<std::vector<CaptureResult>> ScriptedContextHistory::sourceRecords(std::set<QUuid> ids, CancelToken token)
{
    ++sourceReads;
    token.throwIfCancelled();
    if (std::exception_ptr failure = std::exchange(nextReadFailure, nullptr))
        std::rethrow_exception(failure);
    std::vector<CaptureResult> records = found(ids);
    ContextHistorySnapshot::references(ids, records);
    co_return records;
}

QCoro::Task<void> ScriptedContextHistory::withCurrentSources(std::set<QUuid> ids, SourcesBody body, CancelToken token)
{
    token.throwIfCancelled();
    if (std::exception_ptr failure = std::exchange(nextReadFailure, nullptr))
        std::rethrow_exception(failure);
    if (readDelay > Seconds(0)) {
        QCoro::Task<void> pause = clock().sleepFor(readDelay, token);
        co_await pause;
    }
    // Looked up after the delay, so changes made during it are seen. Shared ownership keeps the
    // records alive while the body is suspended.
    auto records = std::make_shared<const std::vector<CaptureResult>>(found(ids));
    ContextSourceSet current = ContextHistorySnapshot::references(ids, *records);
    QCoro::Task<void> running = body(records, std::move(current));
    co_await running;
}

} // namespace cantomelle::test
