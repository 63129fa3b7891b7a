#pragma once

#include "runtime/CancelToken.h"
#include "store/CaptureResult.h"
#include "store/UsageSummary.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle::archive {

// The imported-history operations, each on its own connection to `file`, run on a worker
// by the ImportedHistory actor. Failures: ArchiveFailure, FileFailure, the JSON coders'
// errors, and Cancelled where the token is tested.

qint64 insert(const QString& file, const std::vector<CaptureResult>& captures);
qint64 remove(const QString& file, const std::optional<QUuid>& id, const std::optional<double>& before);

qint64 count(const QString& file);
// 0 without opening when there is no file.
qint64 storedCount(const QString& file);
std::set<QUuid> allIDs(const QString& file);
std::optional<CaptureResult> record(const QString& file, const QUuid& id, const CancelToken& token);
std::vector<CaptureResult> records(const QString& file, const std::set<QUuid>& ids, const CancelToken& token);
std::set<QUuid> existingIDs(const QString& file, const std::set<QUuid>& ids, const CancelToken& token);
UsageSummary usageSummary(
    const QString& file, UsageSummary totals, const std::set<QUuid>& skipped, const CancelToken& token);
std::vector<CaptureResult> page(const QString& file, const QString& query, qint64 offset, qint32 limit,
    const std::function<void()>& onProgress, const CancelToken& token);

} // namespace cantomelle::archive
