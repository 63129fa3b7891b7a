/*
 * Keeps shared files in a root folder with one subfolder per item, and turns item identifiers into
 * links and back. storeSharedFile creates an item, handoffURL and itemID carry its identifier
 * between programs, and fileOf finds the file again for the import. The file system is the only
 * shared state, so modification dates decide what pruneStaleItems may remove, and markAccepted
 * renews an item by setting that date. Paths are examined with lstat, which keeps links from being
 * followed.
 */
#include "shareinbox/ShareInbox.h"

#include "runtime/FileCopy.h"
#include "runtime/FileDescriptor.h"
#include "runtime/JsonCoding.h"
#include "runtime/PrivateFolder.h"
#include "runtime/ReferenceDate.h"
#include "shareinbox/SharedRecordingName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrlQuery>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

// Hidden and System bring in dot files, pipes and broken links, so fileOf counts them as extra
// entries and pruning sees them too.
const QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

std::optional<struct stat> linkStatus(const QString& path)
{
    struct stat status { };
    // lstat describes a link itself, where stat would describe its target and let a linked folder
    // pass for a real one.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isRealFolder(const QString& path)
{
    const std::optional<struct stat> status = linkStatus(path);
    return status && S_ISDIR(status->st_mode);
}

// A link or a file goes by itself; a real folder with its contents, whose own links are
// removed and never followed.
void removeEntry(const QString& path)
{
    if (isRealFolder(path))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// As a stored date.
double modifiedDate(const struct stat& status)
{
    // A file changed 5 seconds and 500,000,000 nanoseconds after the reference date gives 5.5; an
    // earlier one gives a negative number.
    return double(status.st_mtim.tv_sec) - ReferenceDate::secondsFrom1970 + double(status.st_mtim.tv_nsec) / 1e9;
}

// The newest change of the entry and of its direct entries; none when it cannot be read.
std::optional<double> newestChange(const QString& path)
{
    const std::optional<struct stat> status = linkStatus(path);
    if (!status)
        return std::nullopt;
    // Writing into a file renews the file's date but not its folder's, so both levels are
    // compared. An inner entry that vanishes or cannot be read meanwhile is passed over.
    double newest = modifiedDate(*status);
    if (!S_ISDIR(status->st_mode))
        return newest;
    const QDir folder(path);
    for (const QString& name : folder.entryList(everyEntry)) {
        if (const std::optional<struct stat> inner = linkStatus(folder.filePath(name)))
            newest = std::max(newest, modifiedDate(*inner));
    }
    return newest;
}

// Pieces small enough that a cancelled copy stops soon.
constexpr size_t copyPiece = 8 * 1024 * 1024;

// The kernel copies (or shares the blocks on file systems that can) without the bytes
// passing through here; where it cannot between these two files, they are read and written.
bool copyAll(int from, int to, const CancelToken& cancel)
{
    bool copiedAny = false;
    for (;;) {
        if (cancel.isCancelled())
            return false;
        // With null offsets the kernel advances both descriptors' own positions, so each round
        // continues where the last one ended. A file of 20 MiB, copied in full pieces, takes
        // rounds of 8, 8 and 4 MiB, and a final 0 marks its end.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, copyPiece, 0);
        if (copied > 0) {
            copiedAny = true;
            continue;
        }
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These errors mean that the call does not work for this pair of files, which shows before
        // the first byte. Once something was copied, the same error counts as a real failure.
        if (!copiedAny && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            return copyRemainingBytes(from, to, [&] { return !cancel.isCancelled(); });
        return false;
    }
}

} // namespace

std::optional<ShareInbox> ShareInbox::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative path would make the inbox depend on the working directory.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return std::nullopt;
    return ShareInbox(data + QStringLiteral("/Cantomelle/group/ShareInbox"));
}

std::optional<QUuid> ShareInbox::itemID(const QUrl& url)
{
    if (url.scheme().toLower() != QLatin1String("cantomelle") || url.host().isEmpty()
        || url.host().toLower() != QLatin1String("import"))
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    if (!url.hasQuery())
        return std::nullopt;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // A repeated or additional query item makes the link ambiguous, so "?item=A&item=B" is refused
    // as a whole.
    if (items.size() != 1 || items.front().first != QLatin1String("item"))
        return std::nullopt;
    return parseUuid(items.front().second);
}

// Builds the form that itemID accepts: no path and a single query item.
QUrl ShareInbox::handoffURL(const QUuid& item)
{
    QUrl url;
    url.setScheme(QStringLiteral("cantomelle"));
    url.setHost(QStringLiteral("import"));
    url.setQuery(QStringLiteral("item=") + uuidString(item));
    return url;
}

// Checks the source first, then makes the item folder, then copies, so a refused source leaves no
// trace. Each failure from the open to the copy, a cancellation included, is reported as
// unreadable.
Result<QUuid, ShareInbox::Failure> ShareInbox::storeSharedFile(const QString& source,
    const std::optional<QString>& name, const CancelToken& cancel) const
{
    // One descriptor from the start: a link swapped in after the check is never followed, and
    // O_NONBLOCK keeps a pipe from hanging the open.
    const FileDescriptor from(
        ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (!from.isOpen() || ::fstat(from.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return failure(Failure::unreadable);
    // The flag was needed only for the open; the descriptor is now known to be a regular file and
    // goes back to blocking reads.
    const int flags = ::fcntl(from.get(), F_GETFL);
    if (flags < 0 || ::fcntl(from.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure(Failure::unreadable);

    const QUuid item = QUuid::createUuid();
    const QString folder = itemFolder(item);
    // The cleaned name has no slash, so joining it to the folder below cannot lead out of it:
    // "a/b.m4a" becomes "a-b.m4a".
    const QString fileName = sanitizedInboxFileName(name.value_or(QFileInfo(source).fileName()));
    const auto removeItem = [&] {
        PrivateFolder::removeTree(folder);
        return failure(Failure::unreadable);
    };
    // mkdir fails on anything that already has this name, a link included, so the item folder is
    // newly made by this call.
    if (!PrivateFolder::ensure(m_root) || ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return failure(Failure::unreadable);
    const FileDescriptor to(::open(QFile::encodeName(folder + QLatin1Char('/') + fileName).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // From here on the folder exists, so a failure has to remove it with whatever was copied.
    if (!to.isOpen() || !copyAll(from.get(), to.get(), cancel))
        return removeItem();
    return item;
}

void ShareInbox::markAccepted(const QUuid& item, double now) const
{
    // A stored date counts from the reference date and the system call from 1970. A sum of 1000.25
    // splits into 1000 seconds and 250,000,000 nanoseconds, set as both access and modification
    // time.
    const double since1970 = now + ReferenceDate::secondsFrom1970;
    double whole = 0;
    const double fraction = std::modf(since1970, &whole);
    const struct timespec times[2] = { { time_t(whole), long(fraction * 1e9) }, { time_t(whole), long(fraction * 1e9) } };
    ::utimensat(AT_FDCWD, QFile::encodeName(itemFolder(item)).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QString ShareInbox::itemFolder(const QUuid& item) const
{
    return m_root + QLatin1Char('/') + uuidString(item);
}

std::optional<QString> ShareInbox::fileOf(const QUuid& item) const
{
    // A linked item folder could hand over a file from anywhere.
    if (!isRealFolder(itemFolder(item)))
        return std::nullopt;
    const QDir folder(itemFolder(item));
    const QStringList entries = folder.entryList(everyEntry);
    // An empty folder and one with two entries are both refused, since neither tells which file
    // was shared.
    if (entries.size() != 1)
        return std::nullopt;
    const QString file = folder.filePath(entries.front());
    const std::optional<struct stat> status = linkStatus(file);
    if (!status || !S_ISREG(status->st_mode))
        return std::nullopt;
    return file;
}

void ShareInbox::remove(const QUuid& item) const
{
    // When the item's name is a link, only the link goes and its target stays.
    removeEntry(itemFolder(item));
}

void ShareInbox::pruneStaleItems(double now, const QList<QUuid>& importing) const
{
    // A missing root needs no pruning, and a linked one would lead the removal into a foreign
    // folder.
    if (!isRealFolder(m_root))
        return;
    const QDir root(m_root);
    for (const QString& name : root.entryList(everyEntry, QDir::Unsorted)) {
        const QString path = root.filePath(name);
        const std::optional<QUuid> item = parseUuid(name);
        // Tested before the age, so a long import keeps its item however old the files are.
        if (item && importing.contains(*item))
            continue;
        if (item) {
            const std::optional<double> changed = newestChange(path);
            // An item changed exactly 900 seconds ago stays and one of 901 seconds goes. An item
            // whose date cannot be read is not spared.
            if (changed && now - *changed <= staleAfterSeconds)
                continue;
        }
        removeEntry(path);
    }
}

} // namespace cantomelle
