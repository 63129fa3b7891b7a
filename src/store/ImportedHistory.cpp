/*
 * Turns each archive operation into a job on one SerialQueue, so that they run one after another.
 * A job owns the file path and its arguments and holds no pointer to this object; the actual
 * database work is in the archive functions it calls.
 */
#include "store/ImportedHistory.h"

#include "store/ArchiveOperations.h"

namespace cantomelle {

QCoro::Task<qint64> ImportedHistory::insert(std::vector<CaptureResult> captures)
{
    // The batch is moved into the job because this function returns its task before the job need
    // have run.
    return m_queue.run([file = m_file, captures = std::move(captures)] { return archive::insert(file, captures); });
}

QCoro::Task<qint64> ImportedHistory::remove(std::optional<QUuid> id, std::optional<double> before)
{
    // Both filters may be empty, which deletes every row; HistoryRemoval uses that for a
    // delete-all.
    return m_queue.run([file = m_file, id, before] { return archive::remove(file, id, before); });
}

QCoro::Task<qint64> ImportedHistory::count()
{
    return m_queue.run([file = m_file] { return archive::count(file); });
}

QCoro::Task<qint64> ImportedHistory::storedCount()
{
    return m_queue.run([file = m_file] { return archive::storedCount(file); });
}

QCoro::Task<std::set<QUuid>> ImportedHistory::allIDs()
{
    return m_queue.run([file = m_file] { return archive::allIDs(file); });
}

QCoro::Task<std::optional<CaptureResult>> ImportedHistory::record(QUuid id, CancelToken token)
{
    return m_queue.run([file = m_file, id, token] { return archive::record(file, id, token); });
}

QCoro::Task<std::vector<CaptureResult>> ImportedHistory::records(std::set<QUuid> ids, CancelToken token)
{
    // The job has its own set, so the caller may change or drop the original while the job waits.
    return m_queue.run([file = m_file, ids = std::move(ids), token] { return archive::records(file, ids, token); });
}

QCoro::Task<std::set<QUuid>> ImportedHistory::existingIDs(std::set<QUuid> ids, CancelToken token)
{
    return m_queue.run([file = m_file, ids = std::move(ids), token] { return archive::existingIDs(file, ids, token); });
}

QCoro::Task<UsageSummary> ImportedHistory::usageSummary(UsageSummary totals, std::set<QUuid> skipped, CancelToken token)
{
    return m_queue.run([file = m_file, totals, skipped = std::move(skipped), token] {
        return archive::usageSummary(file, totals, skipped, token);
    });
}

QCoro::Task<std::vector<CaptureResult>> ImportedHistory::page(
    QString query, qint64 offset, qint32 limit, std::function<void()> onProgress, CancelToken token)
{
    // The callback moves into the job and runs on the worker, so whatever it captures must be
    // usable from that thread and live until the job ends.
    return m_queue.run([file = m_file, query = std::move(query), offset, limit, onProgress = std::move(onProgress),
                           token] { return archive::page(file, query, offset, limit, onProgress, token); });
}

} // namespace cantomelle
