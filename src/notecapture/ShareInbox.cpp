/*
 * Finds, hands out and clears shared items kept as folders under one root. A link is parsed to an
 * identifier by itemID, fileOf turns that identifier into a file path, and remove deletes the
 * folder; pruneStaleItems sweeps what is left. Entry types are read from the entry itself and not
 * from a link's target, which is what keeps lookups and deletions inside the inbox. The object
 * holds only the root path, so every call looks at the disk afresh.
 */
#include "notecapture/ShareInbox.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrlQuery>

#include <sys/stat.h>

#include <algorithm>

namespace cantomelle {

namespace {

// Hidden and system entries are included so that a dot file or a broken link is counted and swept
// like anything else.
const QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

std::optional<struct stat> linkStatus(const QString& path)
{
    // lstat describes a link itself where stat would describe its target, so a link to a folder
    // never passes as a folder.
    struct stat status { };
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
    return double(status.st_mtim.tv_sec) - ReferenceDate::secondsFrom1970 + double(status.st_mtim.tv_nsec) / 1e9;
}

// The newest change of the entry and of its direct entries; none when it cannot be read.
std::optional<double> newestChange(const QString& path)
{
    const std::optional<struct stat> status = linkStatus(path);
    if (!status)
        return std::nullopt;
    double newest = modifiedDate(*status);
    if (!S_ISDIR(status->st_mode))
        return newest;
    const QDir folder(path);
    // Only one level is examined: writing to a file directly in the item renews its age, while a
    // change deeper down counts only if it also touches a direct entry.
    for (const QString& name : folder.entryList(everyEntry)) {
        if (const std::optional<struct stat> inner = linkStatus(folder.filePath(name)))
            newest = std::max(newest, modifiedDate(*inner));
    }
    return newest;
}

} // namespace

std::optional<ShareInbox> ShareInbox::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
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
    // Extra or repeated query items are refused, so "item=A&item=B" yields nothing instead of
    // picking one.
    if (items.size() != 1 || items.front().first != QLatin1String("item"))
        return std::nullopt;
    return parseUuid(items.front().second);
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
    // A second entry of any kind, even a hidden one, makes the item unusable, since there would be
    // no telling which file was meant.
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
    removeEntry(itemFolder(item));
}

void ShareInbox::pruneStaleItems(double now, const QList<QUuid>& importing) const
{
    // When the root itself is a link, nothing is swept, so the contents of some other folder are
    // not deleted through it.
    if (!isRealFolder(m_root))
        return;
    const QDir root(m_root);
    for (const QString& name : root.entryList(everyEntry, QDir::Unsorted)) {
        const QString path = root.filePath(name);
        const std::optional<QUuid> item = parseUuid(name);
        if (item && importing.contains(*item))
            continue;
        if (item) {
            const std::optional<double> changed = newestChange(path);
            // Exactly 900 seconds is still kept: with now at 10,000, a change at 9,100 stays and
            // one at 9,099 goes. A change dated in the future gives a negative age and stays.
            if (changed && now - *changed <= staleAfterSeconds)
                continue;
        }
        // Reached without an age test by names that are no identifier, and also by items whose
        // status could not be read.
        removeEntry(path);
    }
}

} // namespace cantomelle
