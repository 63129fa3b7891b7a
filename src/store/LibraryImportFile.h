#pragma once

#include "store/LibraryBackup.h"

#include <QByteArray>
#include <QString>

namespace cantomelle {

// A backup or an import package file, read and checked, wrapped as a backup to restore.
struct LibraryImportFile {
    LibraryBackup backup;
    // Lowercase hexadecimal SHA-256 of the file's bytes.
    QString digest;

    // Blocking: run it off the main thread. Throws LibraryStoreError: backupTooLarge for a
    // file outside 1 to 150,000,000 bytes, the file error when it cannot be read. Bytes that
    // are no valid backup are tried as a package made from Wispr Flow's data, whose decoding
    // error (LibraryStoreError), broken rule (ArchiveFailure invalidPackage) or invalid
    // wrapped backup (LibraryStoreError invalidBackup) is thrown. `now` is the export time a
    // package's backup gets.
    static LibraryImportFile read(const QString& path, double now);
    // The same for bytes already read.
    static LibraryImportFile fromBytes(QByteArray bytes, double now);
};

// The 64-character lowercase hexadecimal SHA-256 digest of `bytes`.
QString sha256DigestHex(const QByteArray& bytes);

} // namespace cantomelle
