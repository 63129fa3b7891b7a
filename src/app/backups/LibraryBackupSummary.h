#pragma once

#include <QString>

namespace cantomelle {

class LibraryStore;

// What a library holds, counted for the sentences that tell how a backup went.
struct LibraryCounts {
    qint64 dictations = 0;
    qint64 importedDictations = 0;
    qint64 words = 0;
    qint64 snippets = 0;
    qint64 notes = 0;

    static LibraryCounts of(const LibraryStore& store);
    bool operator==(const LibraryCounts&) const = default;
};

namespace LibraryBackupSummary {

// "Saved 28 dictations, 3 words and 1 snippet to Cantomelle-library.json."
QString exported(const LibraryCounts& saved, const QString& fileName);
// What a restore added, from the counts before and after it.
QString restored(const LibraryCounts& before, const LibraryCounts& after, const QString& fileName);

} // namespace LibraryBackupSummary

} // namespace cantomelle
