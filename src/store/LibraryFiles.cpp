#include "store/LibraryFiles.h"

#include "store/LibraryStoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

LibraryFiles::LibraryFiles(QString library) : m_library(std::move(library))
{
}

QString LibraryFiles::defaultLibraryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Cantomelle/mac-library.json");
}

QString LibraryFiles::folder() const
{
    return QFileInfo(m_library).absolutePath();
}

QString LibraryFiles::archive() const
{
    return folder() + QStringLiteral("/imported-history.sqlite");
}

QString LibraryFiles::sideFile(const char* extension) const
{
    return m_library + QLatin1Char('.') + QLatin1String(extension);
}

bool LibraryFiles::exists(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

Result<void, FileError> LibraryFiles::remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failure(FileError { FileError::Kind::writeFailed, path, errno });
    return {};
}

QByteArray LibraryFiles::read(const QString& path, qint64 maxBytes)
{
    auto bytes = readFileBounded(path, maxBytes);
    if (!bytes)
        throw LibraryStoreError(bytes.error());
    return std::move(bytes).value();
}

void LibraryFiles::write(const QString& path, const QByteArray& bytes)
{
    const QByteArrayView piece(bytes);
    write(path, std::span(&piece, 1));
}

void LibraryFiles::write(const QString& path, std::span<const QByteArrayView> pieces)
{
    // A replaced library file is freed on a worker: that can take as long as writing it.
    if (auto written = writeFileAtomically(path, pieces, { .releaseReplacedInBackground = true }); !written)
        throw LibraryStoreError(written.error());
}

} // namespace cantomelle
