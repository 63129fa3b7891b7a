/*
 * Appends JSON entries to a file and reads them back in the order written, opening the file anew
 * for each call.
 */
#include "support/net/LoopbackJournal.h"

#include <QFile>

namespace cantomelle::test {

// A file that can't be opened, such as one not yet made, gives no entries.
std::vector<Json> LoopbackJournal::entries() const
{
    std::vector<Json> read;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        Result<Json, JsonParseError> parsed = parseJson(line);
        if (!parsed || !parsed->is_object())
            break;
        read.push_back(std::move(*parsed));
    }
    return read;
}

bool LoopbackJournal::append(const Json& entry) const
{
    QFile file(m_path);
    // Checked before the open, because opening for append creates the file. Only a new file has
    // its permissions narrowed, before anything is written to it.
    const bool made = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The entries hold the tokens it handed out.
    if (made && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray line = QByteArray::fromStdString(entry.dump()) + '\n';
    return file.write(line) == line.size() && file.flush();
}

} // namespace cantomelle::test
