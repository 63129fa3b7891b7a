#pragma once

#include "runtime/Result.h"

#include <QByteArray>
#include <QString>

namespace cantomelle {

struct FileError {
    enum class Kind { notFound, tooLarge, readFailed, writeFailed };

    Kind kind = Kind::readFailed;
    QString path;
    int code = 0; // errno, when the system gave one

    QString message() const;
};

struct AtomicWriteOptions {
    unsigned fileMode = 0600;
    // Missing parent folders are created with this mode.
    unsigned folderMode = 0700;
};

// Writes a temporary file beside `path`, flushes it, renames it over `path` and flushes the
// folder. On any failure the old file is untouched and the temporary file is removed.
Result<void, FileError> writeFileAtomically(const QString& path, const QByteArray& bytes, AtomicWriteOptions options = {});

// Reads `path` whole after checking that it holds at most `maxBytes`.
Result<QByteArray, FileError> readFileBounded(const QString& path, qint64 maxBytes);

// Creates the folder (and its parents) with the given mode when missing.
Result<void, FileError> ensureFolder(const QString& path, unsigned mode = 0700);

} // namespace cantomelle
