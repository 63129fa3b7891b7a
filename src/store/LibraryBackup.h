#pragma once

#include "runtime/JsonValue.h"
#include "store/CaptureResult.h"
#include "store/LibraryData.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <set>
#include <vector>

namespace cantomelle {

// One backup file: a copy of the library with the dictations of the imported-history
// archive. Written and read without the private-storage flag, so it never holds sync links.
struct LibraryBackup {
    static inline const QString formatName = QStringLiteral("cantomelle-library-backup");
    static constexpr qint64 currentVersion = 2;
    static constexpr std::size_t maxDictations = 200'000;
    static constexpr std::size_t maxEntries = 20'000;
    static constexpr double maxRecordingSeconds = 86'400;
    static constexpr qint64 maxBytes = 150'000'000;

    QString format = formatName;
    qint64 version = currentVersion;
    double exportedAt = 0;
    LibraryData library;
    std::vector<CaptureResult> importedHistory;

    // Throws LibraryStoreError (invalidBackup) when a rule of the format fails.
    void validate() const;
    // Validated compact JSON of at most `maxBytes`. Throws LibraryStoreError (invalidBackup,
    // backupTooLarge, or the writer's refusal of a value).
    QByteArray encoded() const;
    // Throws LibraryStoreError for bytes that are not such a document; does not validate.
    static LibraryBackup decode(QByteArray bytes);
    // The same for a parsed document.
    static LibraryBackup decode(const JsonValue& root);

    // `current` with what the backup's library adds: dictations whose id is neither in the
    // history nor in `presentIDs`, words and snippets of new ids and new keys, new notes,
    // and its scratchpad when the current one is empty. Never removes or edits an entry.
    static LibraryData merge(LibraryData current, const std::set<QUuid>& presentIDs, const LibraryBackup& backup);
};

} // namespace cantomelle
