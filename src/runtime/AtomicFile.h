#pragma once

#include "runtime/FileStamp.h"
#include "runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <span>
#include <stdexcept>

namespace cantomelle {

struct FileError {
    // notAFile: a folder, a device or a pipe where a file was expected.
    enum class Kind { notFound, tooLarge, readFailed, writeFailed, notAFile };

    Kind kind = Kind::readFailed;
    QString path;
    int code = 0; // errno, when the system gave one

    QString message() const;
};

// A file error thrown by an operation that reports its failures by throwing.
class FileFailure : public std::runtime_error {
public:
    explicit FileFailure(FileError error) : std::runtime_error(error.message().toStdString()), m_error(std::move(error)) {}
    const FileError& error() const { return m_error; }

private:
    FileError m_error;
};

struct AtomicWriteOptions {
    unsigned fileMode = 0600;
    // Missing parent folders are created with this mode.
    unsigned folderMode = 0700;
    // The replaced file is let go on a worker thread: freeing a large file's blocks can take
    // as long as writing it.
    bool releaseReplacedInBackground = false;
    // Off: renamed into place without waiting for the disk. A killed process loses nothing;
    // flushFileDurably afterwards, on a worker, guards against a power loss.
    bool flush = true;
};

// Writes a temporary file beside `path`, flushes it, renames it over `path` and flushes the
// folder. On any failure the old file is untouched and the temporary file is removed.
Result<void, FileError> writeFileAtomically(const QString& path, const QByteArray& bytes, AtomicWriteOptions options = {});
// The same for content given as pieces, written in order.
Result<void, FileError> writeFileAtomically(const QString& path, std::span<const QByteArrayView> pieces,
                                            AtomicWriteOptions options = {});
// The same for content that `fill` writes to the temporary file's descriptor; it answers
// false, with errno set, when it fails.
Result<void, FileError> writeFileAtomically(const QString& path, const std::function<bool(int fd)>& fill,
                                            AtomicWriteOptions options = {});

// Waits until the file at `path` and its folder entry are on the disk.
Result<void, FileError> flushFileDurably(const QString& path);

// Reads `path` whole after checking that it holds at most `maxBytes`. With `stamp`, gives the
// stamp of the file as it was opened.
Result<QByteArray, FileError> readFileBounded(const QString& path, qint64 maxBytes, FileStamp* stamp = nullptr);

// Deletes `path` (a file already gone counts as deleted) and flushes its folder, so that
// the deletion outlives a crash.
Result<void, FileError> removeFileDurably(const QString& path);

// Creates the folder (and its parents) with the given mode when missing.
Result<void, FileError> ensureFolder(const QString& path, unsigned mode = 0700);

} // namespace cantomelle
