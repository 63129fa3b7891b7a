#pragma once

#include "context/PersonalContext.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace cantomelle {

// The steps on `personal-context.json`, run on the store's worker. Coordination with other
// windows and processes is an exclusive lock on `personal-context.lock` beside it, held from
// the read of the bytes to the end of the write or of the export's read.
namespace PersonalContextFile {

inline constexpr qint64 maxBytes = 8'388'608;
inline constexpr std::size_t maxEntries = 1000;
// How long a step waits for another holder of the lock before it fails with `unavailable`.
inline constexpr std::chrono::milliseconds defaultLockPatience { 2000 };

struct Contents {
    PersonalContext document;
    // None when there was no file.
    std::optional<QByteArray> bytes;
};

// Reads and decodes the file without the lock. Throws ContextStorageFailure, ContextFailure,
// JsonDecodingError or FileFailure.
Contents load(const QString& file);
// The same under the lock, for an export.
PersonalContext loadLocked(const QString& file, std::chrono::milliseconds lockPatience);
// Writes `document` while the file still holds `baseline`; the bytes written. Leftover
// temporary files of an interrupted write go first.
QByteArray write(const QString& file, const std::optional<QByteArray>& baseline, const PersonalContext& document,
    std::chrono::milliseconds lockPatience);

// The file form: compact, in the records' key order, "/" escaped, dates as numbers.
QByteArray encode(const PersonalContext& document);
PersonalContext decode(const std::optional<QByteArray>& bytes);

} // namespace PersonalContextFile

} // namespace cantomelle
