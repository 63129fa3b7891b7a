/*
 * Helps a test show that secrets stay out of logs and files. CapturedLog collects Qt's messages
 * through a process-wide handler, ScannedHome points the home variables at a folder of its own,
 * and placesHolding searches texts and a folder for the secrets.
 */
#include "support/net/SecretScan.h"

#include <QDirIterator>
#include <QFile>

namespace cantomelle::test {

namespace {

std::mutex g_mutex;
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
int g_captures = 0;

// The earlier handler is called after the lock is released, since a message logged from within it
// would come back here and deadlock.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(g_mutex);
        g_messages.append(QString::fromUtf8(context.category ? context.category : "") + QLatin1Char(' ') + message);
        previous = g_previous;
    }
    if (previous)
        previous(type, context, message);
}

// An empty secret is contained in any bytes and would match everywhere.
bool holdsAny(const QByteArray& bytes, const std::vector<QByteArray>& secrets)
{
    for (const QByteArray& secret : secrets) {
        if (bytes.contains(secret))
            return true;
    }
    return false;
}

} // namespace

CapturedLog::CapturedLog()
{
    std::lock_guard lock(g_mutex);
    // Only the first of several overlapping captures clears the list and installs the handler; the
    // others share its messages, and the last to go restores the earlier handler.
    if (g_captures++ == 0) {
        g_messages.clear();
        g_previous = qInstallMessageHandler(capture);
    }
}

CapturedLog::~CapturedLog()
{
    std::lock_guard lock(g_mutex);
    if (--g_captures == 0)
        qInstallMessageHandler(g_previous);
}

QStringList CapturedLog::messages() const
{
    std::lock_guard lock(g_mutex);
    return g_messages;
}

ScannedHome::ScannedHome()
{
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
        m_saved.emplace_back(name, qgetenv(name));
        qputenv(name, m_folder.path().toUtf8());
    }
}

ScannedHome::~ScannedHome()
{
    for (const auto& [name, value] : m_saved)
        qputenv(name, value);
}

QStringList placesHolding(const std::vector<QByteArray>& secrets, const QString& folder, const QStringList& texts)
{
    QStringList places;
    for (const QString& text : texts) {
        if (holdsAny(text.toUtf8(), secrets))
            places.append(QStringLiteral("text: ") + text);
    }
    if (folder.isEmpty())
        return places;
    // Hidden files are searched too, while symbolic links are left out.
    QDirIterator files(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // The path itself is searched as well, so a secret in a file name is found even when the
        // file can't be opened.
        if (holdsAny(path.toUtf8(), secrets) || (file.open(QIODevice::ReadOnly) && holdsAny(file.readAll(), secrets)))
            places.append(QStringLiteral("file: ") + path);
    }
    return places;
}

} // namespace cantomelle::test
