#include "platform/linux/DesktopEntry.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <set>

namespace cantomelle {

namespace {

// Desktop files are small; a larger one is not an entry of this kind.
constexpr qint64 largestEntry = 256 * 1024;

bool programExists(const QString& program)
{
    if (program.startsWith(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QString& id, const QString& path, const QByteArray& text)
{
    DesktopEntry entry { id, path, {}, {}, false };
    bool inEntry = false;
    bool seenEntry = false;
    QString type;
    QString tryExec;
    bool hidden = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            seenEntry = seenEntry || inEntry;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals <= 0)
            continue;
        // Localised keys ("Name[de]") are left to the default.
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "Type")
            type = value;
        else if (key == "Name")
            entry.name = value;
        else if (key == "Categories")
            entry.categories = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == "Terminal")
            entry.terminal = value == QLatin1String("true");
        else if (key == "Hidden")
            hidden = value == QLatin1String("true");
        else if (key == "TryExec")
            tryExec = value;
    }
    if (!seenEntry || type != QLatin1String("Application") || hidden)
        return std::nullopt;
    if (!tryExec.isEmpty() && !programExists(tryExec))
        return std::nullopt;
    if (entry.name.isEmpty())
        entry.name = QFileInfo(id).completeBaseName();
    return entry;
}

std::vector<DesktopEntry> DesktopEntry::installed(const QStringList& folders)
{
    std::vector<DesktopEntry> entries;
    std::set<QString> seen;
    for (const QString& folder : folders) {
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        QDirIterator files(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = path.mid(prefix.size());
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // An id found earlier shadows this one, whether or not it was usable.
            if (!seen.insert(id).second)
                continue;
            QFile file(path);
            if (file.size() > largestEntry || !file.open(QIODevice::ReadOnly))
                continue;
            if (std::optional<DesktopEntry> entry = parse(id, path, file.readAll()))
                entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

} // namespace cantomelle
