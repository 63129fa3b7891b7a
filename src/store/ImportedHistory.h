#pragma once

#include "runtime/CancelToken.h"
#include "runtime/SerialQueue.h"
#include "store/ArchiveSyncTransaction.h"
#include "store/CaptureResult.h"
#include "store/UsageSummary.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

namespace cantomelle {

// The imported-history archive: dictations restored from backups or imported from another
// application, kept in an SQLite file apart from the library file. An actor: its
// operations run one at a time on a worker and resume their caller on the main thread.
// It keeps no connection: each operation opens the file (making folder, file, table and
// index when missing), does its work and closes it on every path.
//
// Failures: ArchiveFailure (database when a statement fails or a row is unreadable),
// FileFailure when the folder or the file's mode cannot be set up, the JSON coders' errors
// for a capture that cannot be encoded or a payload that cannot be decoded, and Cancelled
// once `token` is cancelled.
class ImportedHistory {
public:
    // Touches nothing on disk.
    explicit ImportedHistory(QString file) : m_file(std::move(file)) { }
    ImportedHistory(const ImportedHistory&) = delete;
    ImportedHistory& operator=(const ImportedHistory&) = delete;

    const QString& file() const { return m_file; }

    // Adds the captures in one transaction, skipping ids already stored (a stored row of
    // the same dictation without payload gains one); the number newly inserted. On any
    // failure nothing of the batch is kept.
    QCoro::Task<qint64> insert(std::vector<CaptureResult> captures);
    // With an id, deletes that row; else with a date, the rows created before it; else
    // every row. The number deleted; without a file, 0 and no file is made.
    QCoro::Task<qint64> remove(std::optional<QUuid> id, std::optional<double> before);

    QCoro::Task<qint64> count();
    // The same, but 0 without making the file when there is none.
    QCoro::Task<qint64> storedCount();
    QCoro::Task<std::set<QUuid>> allIDs();
    QCoro::Task<std::optional<CaptureResult>> record(QUuid id, CancelToken token = {});
    // At most 100 ids (else ArchiveFailure invalidPackage); the stored ones, ordered by id.
    QCoro::Task<std::vector<CaptureResult>> records(std::set<QUuid> ids, CancelToken token = {});
    // The ids that have a row; never creates the file.
    QCoro::Task<std::set<QUuid>> existingIDs(std::set<QUuid> ids, CancelToken token = {});
    // `totals` with every stored dictation whose id is not in `skipped` added.
    QCoro::Task<UsageSummary> usageSummary(UsageSummary totals, std::set<QUuid> skipped, CancelToken token = {});
    // Newest first, then by id; with a query, only rows whose text or original text
    // contains it (case-insensitively, as the user's locale compares). An offset below 1
    // starts at the first row; a negative limit means no limit. `onProgress` is called on
    // the worker as the scan goes on; cancelling stops it in the middle of the statement.
    QCoro::Task<std::vector<CaptureResult>> page(
        QString query, qint64 offset, qint32 limit, std::function<void()> onProgress = {}, CancelToken token = {});

    // Runs `body(db)` on the worker in the archive's turn, inside one transaction of the
    // history sync bookkeeping (archive::syncTransaction), and resumes with its value. So the
    // archive's own writes never meet it in SQLite's lock and the main thread runs no SQLite.
    template <class Fn>
    auto syncTransaction(bool immediate, Fn body) -> QCoro::Task<std::invoke_result_t<Fn&, SQLite::Database&>>
    {
        using R = std::invoke_result_t<Fn&, SQLite::Database&>;
        auto work = [file = m_file, immediate, body = std::move(body)]() mutable -> R {
            if constexpr (std::is_void_v<R>) {
                archive::syncTransaction(file, immediate, body);
            } else {
                std::optional<R> value;
                archive::syncTransaction(file, immediate, [&](SQLite::Database& db) { value.emplace(body(db)); });
                return std::move(*value);
            }
        };
        return m_queue.run(std::move(work));
    }
    // The same, but nothing without a file (which stays unmade).
    template <class Fn>
    auto storedSyncTransaction(bool immediate, Fn body)
        -> QCoro::Task<std::optional<std::invoke_result_t<Fn&, SQLite::Database&>>>
    {
        using R = std::optional<std::invoke_result_t<Fn&, SQLite::Database&>>;
        auto work = [file = m_file, immediate, body = std::move(body)]() mutable -> R {
            R value;
            archive::syncTransaction(
                file, immediate, [&](SQLite::Database& db) { value.emplace(body(db)); }, true);
            return value;
        };
        return m_queue.run(std::move(work));
    }

private:
    QString m_file;
    SerialQueue m_queue;
};

} // namespace cantomelle
