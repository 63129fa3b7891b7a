#include "notecapture/ShareInbox.h"

#include "runtime/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <sys/stat.h>

namespace cantomelle {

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
    const QDir folder(itemFolder(item));
    if (!folder.exists())
        return std::nullopt;
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != 1)
        return std::nullopt;
    const QString file = folder.filePath(entries.front());
    struct stat st { };
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return file;
}

void ShareInbox::remove(const QUuid& item) const
{
    QDir(itemFolder(item)).removeRecursively();
}

} // namespace cantomelle
