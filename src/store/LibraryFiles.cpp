#include "store/LibraryFiles.h"

#include "store/LibraryStoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>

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

bool LibraryFiles::isWriteLeftover(const QString& name) const
{
    // The name a temporary file of the atomic write gets: a dot, the file's name, a dot and
    // six characters of mkstemp.
    constexpr qsizetype kRandomPart = 6;
    if (name.size() < 2 + kRandomPart || !name.startsWith(QLatin1Char('.'))
        || name.at(name.size() - kRandomPart - 1) != QLatin1Char('.'))
        return false;
    const QString target = name.mid(1, name.size() - kRandomPart - 2);
    const QString library = QFileInfo(m_library).fileName();
    static constexpr std::array kSideFiles
        = { "pending", "restore-pending", "speech-priority", "history-privacy", "learned-spellings" };
    if (target == library)
        return true;
    return std::any_of(kSideFiles.begin(), kSideFiles.end(),
        [&](const char* extension) { return target == library + QLatin1Char('.') + QLatin1String(extension); });
}

Result<void, FileError> LibraryFiles::removeWriteLeftovers() const
{
    const QDir dir(folder());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isWriteLeftover(name))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat st { };
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
            return failure(FileError { FileError::Kind::writeFailed, path, errno });
    }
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
