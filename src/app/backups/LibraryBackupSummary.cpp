/*
 * Turns library counts into the one-line sentences that report a saved or restored backup.
 * LibraryCounts::of takes a snapshot of plain numbers, so a library can be counted before a
 * restore and again after it. Both sentence functions word their counts through one shared list,
 * and an empty list selects the wording for nothing saved or nothing new.
 */
#include "app/backups/LibraryBackupSummary.h"

#include "store/LibraryStore.h"
#include "store/WisprImportSummary.h"

namespace cantomelle {

namespace {

QString listed(const LibraryCounts& counts)
{
    return countedList({ { counts.dictations, QStringLiteral("dictation") },
        { counts.importedDictations, QStringLiteral("imported dictation") }, { counts.words, QStringLiteral("word") },
        { counts.snippets, QStringLiteral("snippet") }, { counts.notes, QStringLiteral("note") } });
}

// A count that fell gives 0, not a negative number: 28 before and 31 after gives 3, while 31
// before and 28 after gives 0.
qint64 gained(qint64 before, qint64 after)
{
    return std::max<qint64>(after - before, 0);
}

} // namespace

LibraryCounts LibraryCounts::of(const LibraryStore& store)
{
    const LibraryData& data = store.data();
    // Filled by position, so the order must stay that of the fields in LibraryCounts; all are
    // qint64 and a swap would still compile.
    return { qint64(data.history.size()), store.importedCount(), qint64(data.words.size()),
        qint64(data.snippets.size()), qint64(data.notes.size()) };
}

namespace LibraryBackupSummary {

QString exported(const LibraryCounts& saved, const QString& fileName)
{
    const QString contents = listed(saved);
    if (contents.isEmpty())
        return QStringLiteral("Saved an empty library to ") + fileName + QLatin1Char('.');
    return QStringLiteral("Saved ") + contents + QStringLiteral(" to ") + fileName + QLatin1Char('.');
}

QString restored(const LibraryCounts& before, const LibraryCounts& after, const QString& fileName)
{
    // Each kind is compared on its own, so a drop in one cannot hide a gain in another.
    const LibraryCounts added { gained(before.dictations, after.dictations),
        gained(before.importedDictations, after.importedDictations), gained(before.words, after.words),
        gained(before.snippets, after.snippets), gained(before.notes, after.notes) };
    const QString contents = listed(added);
    if (contents.isEmpty())
        return QStringLiteral("Nothing new in ") + fileName + QStringLiteral(": everything in it was already here.");
    return QStringLiteral("Added ") + contents + QStringLiteral(" from ") + fileName + QLatin1Char('.');
}

} // namespace LibraryBackupSummary

} // namespace cantomelle
