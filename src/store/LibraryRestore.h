#pragma once

#include "store/HistoryRemoval.h"
#include "store/ImportedHistory.h"
#include "store/LibraryBackup.h"
#include "store/LibraryData.h"
#include "store/LibraryState.h"
#include "store/LibraryWrites.h"
#include "store/WisprFlowReader.h"
#include "store/WisprImportSummary.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <set>

namespace cantomelle {

// Library backups and imports: the export, the restore of a backup or import package, and
// the imports from Wispr Flow. Each holds `libraryBusy` while it runs. Main thread only.
class LibraryRestore {
public:
    LibraryRestore(LibraryState& state, LibraryWrites& writes, ImportedHistory& archive, HistoryRemoval& removal);

    QCoro::Task<QByteArray> exportBackup(bool includeHistory);
    QCoro::Task<void> restoreBackup(QString path);
    QCoro::Task<void> forgetUnfinishedRestore();
    // What the merge of imported content added.
    struct MergeCounts {
        qint64 words = 0;
        qint64 snippets = 0;
        qint64 notes = 0;
    };
    // Merges `incoming` as a backup's library (dictations in `presentIDs` count as present),
    // commits it and puts its new words into the speech-hint order. Throws LibraryStoreError
    // or LibraryFailure (invalidBackup).
    QCoro::Task<MergeCounts> mergeBackupIntoLibrary(LibraryData incoming, std::set<QUuid> presentIDs);

    QCoro::Task<WisprImportCounts> importWisprPackage(QString path, WisprFlowReader::Options options);
    QCoro::Task<WisprImportCounts> importWisprLibrary(QString path, double now, WisprFlowReader::Options options);

private:
    // The restore's steps once its marker is written; the archive takes the backup's dictations.
    QCoro::Task<void> restoreAfterMarker(LibraryBackup& backup, qint64& inserted);
    QCoro::Task<void> checkRestoreMarker(const QString& digest);
    // An operation that inserted archive rows failed afterwards.
    QCoro::Task<void> archiveChangedPartway();
    void checkImportMayStart() const;
    QCoro::Task<WisprImportCounts> importWisprSnapshot(const WisprFlowSnapshot& snapshot, double now, qint64& inserted);

    LibraryState& m_state;
    LibraryWrites& m_writes;
    ImportedHistory& m_archive;
    HistoryRemoval& m_removal;
};

} // namespace cantomelle
